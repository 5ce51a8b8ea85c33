// The desktop's side of a batch, over D-Bus against a bus of the test's own (CTest
// runs it under dbus-run-session, and logind is looked for there too): a recording
// notification service and logind, and the launcher's signals heard.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/MainWindowFixture.h"

using testing_support::kBatchTimeoutMs;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

namespace {

// Name of the test's own bus connection: Recorder() looks it up by this name and cleanupTestCase
// closes it by the same name.
const QString kRecorder = QStringLiteral("recorder");

}  // namespace

// Acts as the desktop's notification server once initTestCase exports its slots as
// org.freedesktop.Notifications. Each Notify call keeps the app name and hints of the latest call
// and appends its body, so bodies holds every notification in arrival order.
class NotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

  public:
    QStringList bodies;
    QString appName;
    QVariantMap hints;

  public slots:
    uint Notify(const QString& app, uint /*replaces*/, const QString& /*icon*/,
                const QString& /*summary*/, const QString& body, const QStringList& /*actions*/,
                const QVariantMap& given, int /*timeout*/) {
        appName = app;
        hints = given;
        bodies << body;
        // The id handed back is the count so far, so the first notification gets 1, the second 2,
        // and none gets 0.
        return static_cast<uint>(bodies.size());
    }
};

// Hands out one end of a pipe as the inhibitor and keeps the other: once every
// copy of the handed end is closed, the delay is released.
class LogindService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

  public:
    // Closing the kept end here means no pipe outlives the test object.
    ~LogindService() override { Forget(); }
    QStringList calls;
    // Nothing is ever written to the kept read end, so poll with a zero timeout returns 0 while
    // any write end is still open. Once every copy is closed, poll reports a hang-up and returns
    // 1, and Held turns false. With no pipe at all (kept_ is -1) it is false as well.
    bool Held() const {
        pollfd kept{kept_, POLLIN, 0};
        return kept_ >= 0 && ::poll(&kept, 1, 0) == 0;
    }
    void Forget() {
        if (kept_ >= 0) {
            ::close(kept_);
            kept_ = -1;
        }
    }

  public slots:
    // Each call is logged as its four arguments joined by '|', e.g. shutdown|Quorvel|正在处理 2
    // 个文件|delay. Any earlier pipe is closed first, so Held follows only the latest inhibitor. If
    // pipe2 fails, the caller gets an invalid descriptor and Held stays false.
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode) {
        calls << QStringList{what, who, why, mode}.join(QLatin1Char('|'));
        Forget();
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            return {};
        }
        kept_ = ends[0];
        // QDBusUnixFileDescriptor keeps its own duplicate of the descriptor, so the original write
        // end is closed at once. The only copies left are the one sent in the reply and any the
        // caller makes of it.
        QDBusUnixFileDescriptor handed(ends[1]);
        ::close(ends[1]);
        return handed;
    }

  private:
    int kept_ = -1;
};

// Receives the launcher entry Update signal. apps and updates grow together, one entry per signal,
// in arrival order.
class LauncherListener : public QObject {
    Q_OBJECT

  public:
    QStringList apps;
    std::vector<QVariantMap> updates;

  public slots:
    void Update(const QString& app, const QVariantMap& properties) {
        apps << app;
        updates.push_back(properties);
    }
};

// The three service objects are members, so they live as long as the objects exported for them on
// the recorder connection.
class MainWindowDesktopTest : public QObject, private testing_support::MainWindowFixture {
    Q_OBJECT

    NotificationService notifications_;
    LogindService logind_;
    LauncherListener launcher_;

    // Valid only between initTestCase, which opens the connection, and cleanupTestCase, which
    // closes it.
    QDBusConnection Recorder() const { return QDBusConnection(kRecorder); }

  private slots:
    void initTestCase() {
        OpenTraceLog();
        // Refuses to run without a bus of its own. The same address is then set as the system bus
        // address, so logind calls made on the system bus reach the LogindService registered
        // below.
        const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
        QVERIFY2(!address.isEmpty(), "not run on a bus of its own");
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address.toUtf8());
        QDBusConnection recorder = QDBusConnection::connectToBus(address, kRecorder);
        QVERIFY(recorder.isConnected());
        QVERIFY(recorder.registerService(QStringLiteral("org.freedesktop.Notifications")));
        QVERIFY(recorder.registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                        &notifications_, QDBusConnection::ExportAllSlots));
        QVERIFY(recorder.registerService(QStringLiteral("org.freedesktop.login1")));
        QVERIFY(recorder.registerObject(QStringLiteral("/org/freedesktop/login1"), &logind_,
                                        QDBusConnection::ExportAllSlots));
        // Empty service and path match the signal from any sender and any object path.
        QVERIFY(recorder.connect(
            QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
            QStringLiteral("Update"), &launcher_, SLOT(Update(QString, QVariantMap))));
    }
    void cleanupTestCase() { QDBusConnection::disconnectFromBus(kRecorder); }
    void init() { MakeScratchDir(); }
    void cleanup() { CloseWindowAndDir(); }

    // The launcher follows every batch; only one run while the window is hidden
    // ends with a notification, with the desktop entry's name and the counts.
    void aHiddenBatchEndsWithANotificationAndTheLauncherFollowsEach() {
        // a.txt exists and missing.txt does not, so every run ends with one file done and one
        // failed.
        WriteFileBytes(Path("a.txt"), "a");
        TfrmMain& window = Open({"ENCRYPT", Path("a.txt"), Path("missing.txt")});
        // The first batch runs with the window shown and must add no notification, since the
        // comparison below expects exactly one body.
        StartBatchAndWait();
        window.hide();
        StartBatchAndWait();
        QTRY_COMPARE(notifications_.bodies,
                     QStringList{QStringLiteral("已完成 1 个文件,失败 1 个")});
        QCOMPARE(notifications_.appName, QStringLiteral("Quorvel"));
        QCOMPARE(notifications_.hints.value(QStringLiteral("desktop-entry")).toString(),
                 QStringLiteral("quorvel"));

        // The last update hides the launcher's progress, some earlier update showed it full at
        // 1.0, and every update names the same desktop entry.
        QTRY_VERIFY(!launcher_.updates.empty() &&
                    !launcher_.updates.back().value(QStringLiteral("progress-visible")).toBool());
        QVERIFY(std::any_of(launcher_.updates.begin(), launcher_.updates.end(),
                            [](const QVariantMap& update) {
                                return update.value(QStringLiteral("progress-visible")).toBool() &&
                                       update.value(QStringLiteral("progress")).toDouble() == 1.0;
                            }));
        for (const QString& app : launcher_.apps) {
            QCOMPARE(app, QStringLiteral("application://quorvel.desktop"));
        }
    }

    // While a batch runs logind delays the session's end, with the reason; when the
    // session ends anyway, the batch stops (the file in progress left as it was)
    // and the delay is released.
    void aRunningBatchDelaysTheSessionsEndAndStopsWhenItComes() {
        // The checks at the end expect the batch to stop while still inside this file, so
        // small.txt is never reached.
        const std::string big = BigSparseFile();
        WriteFileBytes(Path("small.txt"), "small");
        TfrmMain& window = Open({"ENCRYPT", big, Path("small.txt")});
        // With replacing on, an unchanged small.txt and a directory holding only the two original
        // names show that no file was completed or replaced.
        Control<QCheckBox>("b_replace")->click();
        Control<QPushButton>("b_start")->click();
        // Exactly one inhibitor is taken, for shutdown in delay mode, and its reason counts the
        // two files of the batch.
        QTRY_COMPARE(logind_.calls,
                     QStringList{QStringLiteral("shutdown|Quorvel|正在处理 2 个文件|delay")});
        QTRY_VERIFY(logind_.Held());
        // Waiting for the single bar to show progress makes sure the shutdown arrives while the
        // big file is midway.
        QTRY_VERIFY_WITH_TIMEOUT(window.Logic().SingleBar().Complete > 0, kBatchTimeoutMs);

        QDBusMessage ending = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForShutdown"));
        // true is logind's signal that shutdown is starting, as opposed to false when it is
        // cancelled.
        ending << true;
        QVERIFY(Recorder().send(ending));
        QTRY_VERIFY_WITH_TIMEOUT(!window.BatchRunning(), kBatchTimeoutMs);
        // The delay counts as released only once the window has closed its copy of the handed end.
        QTRY_VERIFY(!logind_.Held());

        // The big file keeps its size, small.txt keeps its contents, and no other file is left in
        // the directory.
        QCOMPARE(QFileInfo(QString::fromStdString(big)).size(), kBigSize);
        QCOMPARE(ReadFileBytes(Path("small.txt")), std::string("small"));
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files, QDir::Name),
                 QStringList({"big.bin", "small.txt"}));
    }
};

QTEST_MAIN(MainWindowDesktopTest)
#include "main_window_desktop_test.moc"
