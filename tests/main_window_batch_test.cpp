// The main window with files: choosing and dropping them, batches and their
// results, the bars, help, and closing during a batch.
#include <QAction>
#include <QCheckBox>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QtTest>
#include <optional>
#include <string>
#include <vector>

#include "engine/ProgressMessages.h"
#include "platform/Message.h"
#include "tests/support/FolderTree.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ProtectedFile.h"

using testing_support::kBatchTimeoutMs;
using testing_support::PathExists;
using testing_support::PatternBytes;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// Each private slot is one test case, run after init makes a fresh scratch directory. cleanup
// destroys the window first, then restores access to the folder tree, then removes the scratch
// directory.
class MainWindowBatchTest : public QObject, private testing_support::MainWindowFixture {
    Q_OBJECT

  private slots:
    // The trace log is opened once for the whole run, not per case.
    void initTestCase() { OpenTraceLog(); }
    void init() { MakeScratchDir(); }
    void cleanup() {
        // The window goes before the directory it worked in is removed.
        window_.reset();
        // Restores access to the tree's locked folder so the scratch directory can then be
        // removed.
        testing_support::UnlockFolderTree(Path("tree"));
        dir_.reset();
    }

    void choosingFilesDropsFinishedItemsAndAddsTheChosenInOrder() {
        // done.txt does not exist, so the batch refuses it and leaves one finished row for the
        // next choice to clear.
        TfrmMain& window = Open({"ENCRYPT", Path("done.txt")});
        StartBatchAndWait();  // refused: there is no such file
        window.ChooseFiles = [&] {
            return QStringList{QString::fromStdString(Path("waiting.txt"))};
        };
        // Choosing removes the finished row and adds waiting.txt with the default operation.
        Control<QPushButton>("b_chose")->click();

        window.ChooseFiles = [] { return QStringList(); };  // cancelled
        Control<QPushButton>("b_chose")->click();
        // A cancelled chooser adds nothing and keeps the waiting row.
        QCOMPARE(static_cast<int>(Rows().size()), 1);

        Control<QRadioButton>("b_unlock")->click();
        // Duplicates are kept: /e/x.txt gets two rows.
        window.ChooseFiles = [] { return QStringList{"/e/x.txt", "/e/y.txt", "/e/x.txt"}; };
        Control<QPushButton>("b_chose")->click();
        const auto rows = Rows();
        // The first row keeps "加密", the operation it was added with. Rows added after b_unlock get
        // "解密", so each row's operation is fixed when it is added.
        const std::vector<std::pair<QString, QString>> expected = {
            {QString::fromStdString(Path("waiting.txt")), "加密"},
            {"/e/x.txt", "解密"},
            {"/e/y.txt", "解密"},
            {"/e/x.txt", "解密"}};
        QCOMPARE(rows.size(), expected.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows[i].path, expected[i].first);
            QCOMPARE(rows[i].operation, expected[i].second);
            QCOMPARE(rows[i].status, QStringLiteral("等待"));
        }
    }

    void droppedFilesAreAddedLikeChosenOnes() {
        Open({"ENCRYPT", Path("done.txt")});
        StartBatchAndWait();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile("/e/dropped.txt")});
        QWidget* target = List()->viewport();
        const QPoint point = target->rect().center();
        // The viewport must accept the drag enter for a real drop to proceed. The test checks
        // that, then sends the drop event itself.
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        const auto rows = Rows();
        QCOMPARE(rows.size(), std::size_t{1});
        QCOMPARE(rows[0].path, QStringLiteral("/e/dropped.txt"));
        QCOMPARE(rows[0].operation, QStringLiteral("加密"));
    }

    void droppedFoldersAddTheRegularFilesUnderThem() {
        const std::string root = Path("tree");
        QVERIFY(testing_support::MakeFolderTree(root));
        WriteFileBytes(Path("single.txt"), "one file");
        const testing_support::FilePermissionsApply asAnyUser;
        QVERIFY(asAnyUser.Held());
        // A drop goes through the chooser's clean-up: finished items leave.
        Open({"ENCRYPT", Path("done.txt")});
        StartBatchAndWait();
        Control<QRadioButton>("b_unlock")->setChecked(true);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(root)),
                      QUrl::fromLocalFile(QString::fromStdString(Path("single.txt")))});
        QWidget* target = List()->viewport();
        const QPoint point = target->rect().center();
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        // Expected rows are the tree's files in the order FilesOfFolderTree gives, then
        // single.txt, all marked "解密" because b_unlock is checked.
        std::vector<std::string> expected = testing_support::FilesOfFolderTree(root);
        expected.push_back(Path("single.txt"));
        const auto rows = Rows();
        QCOMPARE(rows.size(), expected.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows[i].path, QString::fromStdString(expected[i]));
            QCOMPARE(rows[i].operation, QStringLiteral("解密"));
            QCOMPARE(rows[i].status, QStringLiteral("等待"));
        }
        // The unreadable locked folder is reported in a visible box named unreadableFolders, while
        // the readable files are still added.
        auto* box = window_->findChild<QMessageBox*>(QStringLiteral("unreadableFolders"));
        QVERIFY(box != nullptr);
        QVERIFY(box->isVisible());
        QVERIFY2(box->text().contains(QString::fromStdString(root + "/locked")),
                 qPrintable(box->text()));
    }
    void batchOverThreeFilesReportsEachWithItsTime() {
        std::vector<std::string> commandLine = {"ENCRYPT"};
        for (const char* name : {"one.txt", "two.bin", "three"}) {
            WriteFileBytes(Path(name), PatternBytes(300000));
            commandLine.push_back(Path(name));
        }
        Open(commandLine);
        QStringList statusChanges;
        // Column 2 holds the status. Consecutive equal texts are merged, because a text and its
        // tooltip arrive as two changes.
        connect(List(), &QTreeWidget::itemChanged, this, [&](QTreeWidgetItem* item, int) {
            // A new text and its tooltip are two changes of one status.
            if (statusChanges.isEmpty() || statusChanges.last() != item->text(2)) {
                statusChanges << item->text(2);
            }
        });
        QList<int> batchValues;
        // Records every value the batch bar takes.
        connect(Control<QProgressBar>("PB_total"), &QProgressBar::valueChanged, this,
                [&](int value) { batchValues << value; });

        StartBatchAndWait();

        for (const auto& row : Rows()) {
            QCOMPARE(SummaryOf(row.status), QStringLiteral("完成"));
        }
        // Each of the three files passes through "开始..." once, and that is the first status seen.
        QVERIFY(statusChanges.count(QStringLiteral("开始...")) == 3);
        QCOMPARE(statusChanges.first(), QStringLiteral("开始..."));
        // The batch bar moves by whole files: 100 * 1 / 3 = 33, 100 * 2 / 3 = 66 after truncation,
        // then 100.
        QCOMPARE(batchValues, QList<int>({33, 66, 100}));
        for (const char* name : {"one_加密.txt", "two_加密.bin", "three_加密"}) {
            QVERIFY2(PathExists(Path(name)), name);
        }
        QCOMPARE(Control<QProgressBar>("PB_single")->value(), 100);
    }

    // Where the user looks, the row: an edited copy in the result's way is in the trash.
    void olderResultInTheWayGoesToTheTrashAndTheRowSaysSo() {
        // A protected file with head "09" whose body is "body".
        WriteFileBytes(Path("r.txt"), testing_support::ProtectedBytes(
                                          testing_support::HeadText("09", '0', ""), "body", 9));
        // Occupies the name the decrypt job will write to.
        WriteFileBytes(Path("r_解密.txt"), "edited");
        Open({"DECRYPT", Path("r.txt")});
        StartBatchAndWait();
        const auto rows = Rows();
        QCOMPARE(rows.size(), std::size_t{1});
        // The row's summary names the older file that was moved aside.
        QCOMPARE(
            SummaryOf(rows[0].status),
            QString::fromStdString("完成,原有的目标文件 " + Path("r_解密.txt") + " 已移到回收站"));
        // The edited copy lands under logDir_'s data/Trash/files with its contents intact.
        QCOMPARE(ReadFileBytes(logDir_.filePath("data/Trash/files/r_解密.txt").toStdString()),
                 std::string("edited"));
        // The result path now holds the decrypted body.
        QCOMPARE(ReadFileBytes(Path("r_解密.txt")), std::string("body"));
    }

    void refusedFilesStillGetTheirTime() {
        WriteFileBytes(Path("plain.txt"), "plain text");
        WriteFileBytes(
            Path("locked.txt"),
            testing_support::ProtectedBytes(testing_support::HeadText("09", '0', ""), "body", 9));
        // plain.txt is not protected and missing.txt does not exist. Both rows get the same
        // refusal text, in command-line order.
        Open({"DECRYPT", Path("plain.txt"), Path("missing.txt")});
        TfrmMain& window = *window_;
        window.ChooseFiles = [&] {
            return QStringList{QString::fromStdString(Path("locked.txt"))};
        };
        Control<QPushButton>("b_chose")->click();  // added as 加密, the default operation
        StartBatchAndWait();
        const auto rows = Rows();
        QCOMPARE(rows.size(), std::size_t{3});
        QCOMPARE(SummaryOf(rows[0].status), QStringLiteral("文件不是加密文件,无法进行解密操作!"));
        QCOMPARE(SummaryOf(rows[1].status), QStringLiteral("文件不是加密文件,无法进行解密操作!"));
        // locked.txt is already protected but its row carries the default operation, so it gets
        // the other refusal.
        QCOMPARE(SummaryOf(rows[2].status), QStringLiteral("文件已经加密,不需要重新进行加密!"));
    }

    // Between files the rule is the logic's; here the slider reaches it.
    void settingsReachTheLogic() {
        Open();
        // The slider value 15, the replace check and the decrypt choice are each read back from
        // Logic.
        Control<QSlider>("b_grade")->setValue(15);
        Control<QCheckBox>("b_replace")->click();
        Control<QRadioButton>("b_unlock")->click();
        QCOMPARE(window_->Logic().Grade(), 15);
        QVERIFY(window_->Logic().Replace());
        QCOMPARE(window_->Logic().Operation(), BatchOperation::Decrypt);
    }

    void perFileBarFollowsTheProgressMessages() {
        Open();
        auto* bar = Control<QProgressBar>("PB_single");
        // A BEGIN with size 0 leaves the bar at {0, 0} and a value of 0.
        platform::post_message(window_->Logic().Handle(), WM_FILE_BEGIN, 0, 0);
        QCoreApplication::processEvents();
        QCOMPARE(window_->Logic().SingleBar(), (BarValue{0, 0}));
        QCOMPARE(bar->value(), 0);

        // A 6 GiB file half done shows half a bar.
        const qint64 size = qint64{6} << 30;
        // 6 GiB does not fit a 32-bit int. BarValue keeps the full total and completed count, and
        // the bar shows 50 for half done.
        platform::post_message(window_->Logic().Handle(), WM_FILE_BEGIN, size, 0);
        platform::post_message(window_->Logic().Handle(), WM_FILE_PROGRESS, size / 2, 0);
        QCoreApplication::processEvents();
        QCOMPARE(window_->Logic().SingleBar(), (BarValue{size, size / 2}));
        QCOMPARE(bar->value(), 50);
    }

    void helpOpensBesideTheExecutableWithAnArgumentList_data() {
        QTest::addColumn<QString>("failure");
        // An empty failure means the launcher reports success.
        QTest::newRow("opened") << QString();
        QTest::newRow("the opener failed") << QStringLiteral("xdg-open 没有打开它（退出状态 3）。");
    }
    void helpOpensBesideTheExecutableWithAnArgumentList() {
        QFETCH(QString, failure);
        TfrmMain& window = Open();
        QString program, directory;
        QStringList arguments;
        // Replaces the launcher and calls ended at once with this row's failure text.
        window.Launch = [&](const QString& p, const QStringList& a, const QString& d,
                            const TfrmMain::LaunchEnded& ended) {
            program = p;
            arguments = a;
            directory = d;
            ended(failure);
        };
        Control<QAction>("N2")->trigger();
        QCOMPARE(program, QStringLiteral("xdg-open"));
        QCOMPARE(directory, QCoreApplication::applicationDirPath());
        // The help file is the only argument and sits in the application directory, which is also
        // the working directory.
        const QString help = directory + "/VORNAL_HELP.CHM";
        QCOMPARE(arguments, QStringList{help});
        auto* box = window.findChild<QMessageBox*>(QStringLiteral("helpFailure"));
        // A box named helpFailure exists only when ended got a non-empty text. Its text must
        // contain both the help path and the failure.
        QCOMPARE(box != nullptr, !failure.isEmpty());
        if (box != nullptr) {
            QVERIFY(box->isVisible());
            QVERIFY2(box->text().contains(help) && box->text().contains(failure),
                     qPrintable(box->text()));
        }
    }

    void f1OpensHelp() {
        TfrmMain& window = Open();
        // Key events reach only an active window, so the test waits for activation before pressing
        // F1.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QStringList opened;
        window.Launch = [&](const QString&, const QStringList& arguments, const QString&,
                            const TfrmMain::LaunchEnded&) { opened << arguments; };
        QTest::keyClick(&window, Qt::Key_F1);
        QCOMPARE(opened, QStringList{QCoreApplication::applicationDirPath() + "/VORNAL_HELP.CHM"});
    }

    // The launcher the window uses unless a test replaces it.
    void launcherReportsWhetherTheOpenerWorked_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("failure");
        // Programs "true" and "false" exit with 0 and 1. A failing exit produces a text with the
        // program and its exit status, and a missing program produces a start failure instead.
        QTest::newRow("ended well") << "true" << QString();
        QTest::newRow("ended with a failure") << "false"
                                              << "false 没有打开它（退出状态 1）。";
        QTest::newRow("not there") << "/nonexistent/opener"
                                   << "无法启动 /nonexistent/opener。";
    }
    void launcherReportsWhetherTheOpenerWorked() {
        QFETCH(QString, program);
        QFETCH(QString, failure);
        TfrmMain& window = Open();
        QStringList reported;
        // Uses the window's own launcher, with no arguments.
        window.Launch(program, {}, dir_->path(), [&](const QString& text) { reported << text; });
        // The opener goes once it has reported everything it will.
        const QPointer<QProcess> opener = window.findChild<QProcess*>();
        QVERIFY(opener != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(opener.isNull(), kBatchTimeoutMs);
        // Exactly one report arrives; an empty text means success.
        QCOMPARE(reported, QStringList{failure});
    }

    void minimisingWithoutATrayKeepsTheWindow() {
        // With a tray, minimising may hide the window, so this case only means something without
        // one.
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            QSKIP("this desktop has a tray");
        }
        TfrmMain& window = Open();
        window.showMinimized();
        // A hide would come on a zero timer started by the state change: one started
        // after it has run once this one has.
        bool turned = false;
        // This zero timer is queued after the minimise, so any zero timer started by that state
        // change has run by the time it fires.
        QTimer::singleShot(0, &window, [&] { turned = true; });
        QTRY_VERIFY(turned);
        QVERIFY(window.isVisible());
    }

    void closingDuringABatchLeavesTheSourcesAsTheyWere() {
        // A large file keeps the batch running long enough to close the window during it.
        const std::string big = BigSparseFile();
        WriteFileBytes(Path("small.txt"), "small");
        TfrmMain& window = Open({"ENCRYPT", big, Path("small.txt")});
        // With replace checked, the sources themselves are at stake; the checks below show they
        // are unchanged after the close.
        Control<QCheckBox>("b_replace")->click();
        Control<QPushButton>("b_start")->click();
        // Waits until the first file has made progress, so the close happens mid-file.
        QTRY_VERIFY_WITH_TIMEOUT(window_->Logic().SingleBar().Complete > 0, kBatchTimeoutMs);

        window.close();
        // Closing ends the running batch before the window hides.
        QTRY_VERIFY_WITH_TIMEOUT(!window.BatchRunning(), kBatchTimeoutMs);
        QTRY_VERIFY(!window.isVisible());

        // The source keeps its size, and its first 64 bytes are still zero.
        QCOMPARE(QFileInfo(QString::fromStdString(big)).size(), kBigSize);
        QFile source(QString::fromStdString(big));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QCOMPARE(source.read(64), QByteArray(64, '\0'));
        QCOMPARE(ReadFileBytes(Path("small.txt")), std::string("small"));
        // Only the two sources remain: no partial output or other file is left behind.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files, QDir::Name),
                 QStringList({"big.bin", "small.txt"}));
    }

    void destroyingTheWindowDuringABatchStopsAndJoinsTheWorker() {
        const std::string big = BigSparseFile();
        Open({"ENCRYPT", big});
        Control<QPushButton>("b_start")->click();
        // Waits for progress on the big file, so the worker is busy when the window is destroyed.
        QTRY_VERIFY_WITH_TIMEOUT(window_->Logic().SingleBar().Complete > 0, kBatchTimeoutMs);

        // No event loop turn in between: the window's destructor alone ends the worker.
        window_.reset();

        // Once the destructor returns, no output file remains beside the source.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files, QDir::Name), QStringList({"big.bin"}));
        QCOMPARE(QFileInfo(QString::fromStdString(big)).size(), kBigSize);
    }
};

// QTEST_MAIN creates the application object and runs every private slot as a test.
QTEST_MAIN(MainWindowBatchTest)
#include "main_window_batch_test.moc"
