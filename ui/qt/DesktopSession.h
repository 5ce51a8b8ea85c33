// What the desktop shows of a batch beyond the window, over D-Bus: its progress on
// the launcher's icon (com.canonical.Unity.LauncherEntry, shown by KDE Plasma and
// the Ubuntu dock), a notification at the end of a batch run while the window is
// hidden (org.freedesktop.Notifications), and logind's delay of the session's
// end while a batch runs. Where a bus or a service is missing, each is passed
// over: nothing waits on the bus.
#pragma once

#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>

class DesktopSession : public QObject {
    Q_OBJECT

  public:
    explicit DesktopSession(QObject* parent);

    // The launcher's bar at `fraction` (0 to 1) of the batch.
    void ShowProgress(double fraction);
    void HideProgress();
    // A notification from the program's desktop entry.
    void Notify(const QString& text);
    // Asks logind to delay the end of the session, naming `why`, until released.
    void DelaySessionEnd(const QString& why);
    void ReleaseSessionEnd();

  signals:
    // The session is ending and logind waits for the batch: stop it now.
    void SessionEnding();

  private slots:
    void PrepareForShutdown(bool starting);

  private:
    void SendLauncherUpdate(double fraction, bool visible);

    // The inhibitor logind handed over; closing it releases the delay.
    QDBusUnixFileDescriptor inhibitor_;
    // Whether the delay is still wanted when logind's answer comes.
    bool delayWanted_ = false;
    // PrepareForShutdown is heard.
    bool listening_ = false;
};
