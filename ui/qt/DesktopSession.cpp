/*
 * Sends a batch's state to the desktop over D-Bus without ever blocking. Launcher progress goes
 * out as a signal on the session bus, and notifications go out as a call whose reply is not
 * awaited. The shutdown delay is an asynchronous logind Inhibit call on the system bus, and its
 * descriptor is kept only while the delay is still wanted. The PrepareForShutdown subscription is
 * made by the first DelaySessionEnd and then kept; it emits SessionEnding only when shutdown
 * starts while a delay is wanted.
 */
#include "ui/qt/DesktopSession.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

// The desktop entry the launcher and the notifications know the program by.
const QString kDesktopEntry = QStringLiteral("quorvel");
const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kLogindManager = QStringLiteral("org.freedesktop.login1.Manager");

}  // namespace

DesktopSession::DesktopSession(QObject* parent) : QObject(parent) {}

void DesktopSession::SendLauncherUpdate(double fraction, bool visible) {
    QDBusMessage update = QDBusMessage::createSignal(
        QStringLiteral("/com/canonical/unity/launcherentry/") + kDesktopEntry,
        QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    // The first argument names the desktop entry as an application URI; the map sets the bar's
    // fill and whether it is shown.
    update << QStringLiteral("application://%1.desktop").arg(kDesktopEntry)
           << QVariantMap{{QStringLiteral("progress"), fraction},
                          {QStringLiteral("progress-visible"), visible}};
    QDBusConnection::sessionBus().send(update);
}

void DesktopSession::ShowProgress(double fraction) {
    SendLauncherUpdate(fraction, true);
}

void DesktopSession::HideProgress() {
    SendLauncherUpdate(0.0, false);
}

void DesktopSession::Notify(const QString& text) {
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Arguments follow the Notify signature: app name, replaces id 0 for a new notification, icon,
    // summary, body, no actions, hints, and -1 for the server's default timeout.
    notify << QStringLiteral("Quorvel") << 0U << kDesktopEntry << QStringLiteral("Quorvel") << text
           << QStringList() << QVariantMap{{QStringLiteral("desktop-entry"), kDesktopEntry}} << -1;
    // No answer is awaited: the window never waits on the desktop.
    QDBusConnection::sessionBus().asyncCall(notify);
}

void DesktopSession::DelaySessionEnd(const QString& why) {
    delayWanted_ = true;
    // Only once a batch needs it: start-up does not wait for the system bus.
    if (!listening_) {
        // listening_ records only a connect that succeeded, so a missing system bus is tried again
        // on the next call.
        listening_ = QDBusConnection::systemBus().connect(kLogind, kLogindPath, kLogindManager,
                                                          QStringLiteral("PrepareForShutdown"),
                                                          this, SLOT(PrepareForShutdown(bool)));
    }
    QDBusMessage inhibit = QDBusMessage::createMethodCall(kLogind, kLogindPath, kLogindManager,
                                                          QStringLiteral("Inhibit"));
    // The "delay" mode asks logind to hold the shutdown back for a while, not to block it.
    inhibit << QStringLiteral("shutdown") << QStringLiteral("Quorvel") << why
            << QStringLiteral("delay");
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(inhibit), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* answer) {
                const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *answer;
                // A batch that ended before the answer came wants no delay.
                if (delayWanted_ && reply.isValid()) {
                    inhibitor_ = reply.value();
                }
                answer->deleteLater();
            });
}

void DesktopSession::ReleaseSessionEnd() {
    delayWanted_ = false;
    // Replacing the held descriptor with an empty one closes it, which ends logind's delay.
    inhibitor_ = QDBusUnixFileDescriptor();
}

void DesktopSession::PrepareForShutdown(bool starting) {
    // starting is true as shutdown begins and false when it is cancelled; without a wanted delay
    // the signal is ignored.
    if (starting && delayWanted_) {
        emit SessionEnding();
    }
}
