// The main window driven in-process: controls found by name, batches over real files.
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QStyleFactory>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QToolTip>
#include <QTreeWidget>
#include <QUrl>
#include <QtTest>
#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Encrypt_file.h"
#include "engine/ProgressMessages.h"
#include "log/Log.h"
#include "platform/File.h"
#include "platform/Message.h"
#include "tests/FolderTree.h"
#include "tests/ProtectedFile.h"
#include "tests/TestSupport.h"
#include "tests/WindowChecks.h"
#include "ui/Main.h"
#include "ui/PartsProgressBar.h"
#include "ui/StartUp.h"

using testing_support::PathExists;
using testing_support::PatternBytes;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

namespace {

// Upper bound, in milliseconds, for every wait on a batch, a child process or a launcher report.
// Slow disks get 20 seconds before a test fails.
constexpr int kBatchTimeoutMs = 20000;

// The three texts of one top-level item of the file list: column 0 is the path, column 1 the
// operation and column 2 the status summary. Rows fills these in list order.
struct ListRow {
    QString path, operation, status;
};

}  // namespace

// A Qt Test object whose private slots run in declaration order. init gives each test a fresh
// temporary directory, and cleanup tears down window, locked tree and directory in that order.
// initTestCase runs once, before all of them.
class MainWindowTest : public QObject {
    Q_OBJECT

  private:
    // Kept for the whole run, because the trace log opened in initTestCase keeps writing into it.
    QTemporaryDir logDir_;
    // Recreated by init and dropped by cleanup, so no file written by one test can be seen by the
    // next.
    std::unique_ptr<QTemporaryDir> dir_;
    // The window under test. Each Open replaces it, and cleanup resets it before the directory
    // goes, so no window or worker is still using the test's files when they are deleted.
    std::unique_ptr<TfrmMain> window_;

    // Resolves a name inside the current test's directory. It needs init to have run, since dir_
    // is null otherwise.
    std::string Path(const char* name) const { return dir_->filePath(name).toStdString(); }

    // The vector starts at the operation word, without a program name. It is shown right away
    // because focus, tooltips and visibility checks only work on a visible window.
    TfrmMain& Open(std::vector<std::string> commandLine = {}) {
        window_ = std::make_unique<TfrmMain>(std::move(commandLine));
        window_->show();
        return *window_;
    }
    // findChild searches the whole widget tree by object name and type. A missing name, or a
    // control of another type, ends the whole run through qFatal instead of handing a null pointer
    // to the test.
    template <typename Widget>
    Widget* Control(const char* name) const {
        auto* widget = window_->findChild<Widget*>(QString::fromLatin1(name));
        if (widget == nullptr) {
            qFatal("no control named %s", name);
        }
        return widget;
    }
    QTreeWidget* List() const { return Control<QTreeWidget>("L_filelist"); }
    // Copies the texts out, so later changes to the list do not alter a snapshot a test is still
    // comparing.
    std::vector<ListRow> Rows() const {
        std::vector<ListRow> rows;
        for (int i = 0; i < List()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = List()->topLevelItem(i);
            rows.push_back({item->text(0), item->text(1), item->text(2)});
        }
        return rows;
    }
    // What a batch leaves on an item it has finished.
    void Finish(int index, const QString& resultText) const {
        // Sets both the status text and the item-state role to Finished. Together they make an
        // item count as finished, and the chooser and drop clean-up remove such items.
        QTreeWidgetItem* item = List()->topLevelItem(index);
        item->setText(2, resultText);
        item->setData(2, kItemStateRole, static_cast<int>(ItemState::Finished));
    }
    // The enabled-state checks right after click() only pass if the click handler disables the two
    // buttons synchronously. After that, BatchRunning is polled until the timeout, and both
    // buttons must be enabled again.
    void StartBatchAndWait() {
        Control<QPushButton>("b_start")->click();
        QVERIFY(!Control<QPushButton>("b_start")->isEnabled());
        QVERIFY(!Control<QPushButton>("b_chose")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!window_->BatchRunning(), kBatchTimeoutMs);
        QVERIFY(Control<QPushButton>("b_start")->isEnabled());
        QVERIFY(Control<QPushButton>("b_chose")->isEnabled());
    }
    // The status must be exactly the summary followed by a time with three decimals. For example,
    // "完成 ---耗时 0.016 秒" with summary "完成" leaves " ---耗时 0.016 秒", which matches. "完成 ---耗时 0.02
    // 秒" would not match.
    static bool IsResult(const QString& text, const QString& summary) {
        static const QRegularExpression time(QStringLiteral("^ ---耗时 \\d+\\.\\d{3} 秒$"));
        return text.startsWith(summary) && time.match(text.mid(summary.size())).hasMatch();
    }

  private slots:
    // Runs once before any test. The error string is filled only on failure, and the run stops at
    // the QVERIFY if the log cannot be opened.
    void initTestCase() {
        QVERIFY(logDir_.isValid());
        std::string error;
        QVERIFY(TraceLog.Open(logDir_.filePath("trace.log").toStdString(), error));
    }
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }
    // The window goes first, so its worker is stopped. Then the "tree" folder is unlocked, so
    // QTemporaryDir can delete a folder nobody may read. Unlocking runs after every test,
    // including those that never built a tree.
    void cleanup() {
        window_.reset();
        testing_support::UnlockFolderTree(Path("tree"));
        dir_.reset();
    }

    // Checks object names, captions and starting values. The grade slider runs from 1 to 20 and
    // starts at 9. The per-file bar starts with 100 parts and the batch bar with 0. The list has
    // fixed column widths, and the menu actions are N2, N7 and N9.
    void controlsCarryTheirNamesCaptionsAndStartValues() {
        TfrmMain& window = Open();
        QCOMPARE(window.objectName(), QStringLiteral("frmMain"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Quorvel"));
        QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
        // Radio buttons, check boxes and push buttons all share QAbstractButton::text, so one loop
        // compares every caption.
        const std::pair<const char*, const char*> captions[] = {
            {"B_lock", "加密"},          {"b_unlock", "解密"},    {"b_pwd", "启用"},
            {"b_replace", "替换原文件"}, {"b_chose", "选择文件"}, {"b_start", "开始"},
            {"b_exit", "离开"},
        };
        for (const auto& [name, caption] : captions) {
            const auto* button = Control<QAbstractButton>(name);
            QCOMPARE(button->text(), QString::fromUtf8(caption));
        }
        QVERIFY(Control<QRadioButton>("B_lock")->isChecked());
        QVERIFY(!Control<QCheckBox>("b_pwd")->isChecked());
        QVERIFY(!Control<QCheckBox>("b_replace")->isChecked());
        const auto* grade = Control<QSlider>("b_grade");
        QCOMPARE(grade->minimum(), 1);
        QCOMPARE(grade->maximum(), 20);
        QCOMPARE(grade->value(), 9);
        QCOMPARE(grade->tickInterval(), 1);
        const auto* password = Control<QLineEdit>("E_pwd");
        QVERIFY(!password->isEnabled());
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(Control<PartsProgressBar>("PB_single")->TotalParts(), 100);
        QCOMPARE(Control<PartsProgressBar>("PB_total")->TotalParts(), 0);
        const QTreeWidgetItem* header = List()->headerItem();
        QCOMPARE(header->text(0), QStringLiteral("文件名"));
        QCOMPARE(header->text(1), QStringLiteral("操作"));
        QCOMPARE(header->text(2), QStringLiteral("摘要"));
        QCOMPARE(List()->columnWidth(0), 180);
        QCOMPARE(List()->columnWidth(2), 151);
        QStringList menu;
        for (const char* name : {"N2", "N7", "N9"}) {
            menu << Control<QAction>(name)->text();
        }
        QCOMPARE(menu, QStringList({"帮助", "关于...", "退出"}));
    }

    // Each row gives an application palette and says whether it is applied before the window opens
    // or after it is already showing.
    void everyTextStandsOutFromItsBackground_data() {
        QTest::addColumn<QPalette>("application");
        QTest::addColumn<bool>("changedWhileOpen");
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        QTest::newRow("light theme") << fusion->standardPalette() << false;
        QTest::newRow("dark theme") << testing_support::DarkApplicationPalette() << false;
        QTest::newRow("switched to a dark theme while open")
            << testing_support::DarkApplicationPalette() << true;
    }
    void everyTextStandsOutFromItsBackground() {
        QFETCH(QPalette, application);
        QFETCH(bool, changedWhileOpen);
        // For the changed-while-open row, the window is built under the current palette and the
        // dark one is applied later. This checks that the window reacts to a palette change, not
        // only to the palette it starts with.
        const testing_support::ApplicationPaletteScope scope(
            changedWhileOpen ? QApplication::palette() : application);
        Open({"ENCRYPT", "/d/a.txt"});
        // A selected item and an enabled password field add selected-row text and enabled-field
        // text to what is measured.
        List()->setCurrentItem(List()->topLevelItem(0));
        Control<QCheckBox>("b_pwd")->click();  // the password field, enabled
        if (changedWhileOpen) {
            QApplication::setPalette(application);
            // Delivers the palette-change events before any contrast is measured.
            QCoreApplication::processEvents();
        }
        // The lowest ratio and the widget it came from are logged before the assertion, so a
        // passing run still shows the margin.
        const testing_support::Contrast lowest = testing_support::LowestTextContrast(*window_);
        qInfo("lowest text contrast %.2f:1 (%s)", lowest.ratio, qPrintable(lowest.where));
        QVERIFY2(lowest.ratio >= 4.5, qPrintable(lowest.where));
    }

    // Such a style would leave the window's black text on its own dark buttons.
    void buttonsStayReadableUnderAStyleWithDarkColoursOfItsOwn() {
        // The scope installs a style that brings its own dark button colours for the duration of
        // this test. Rendered contrast is then measured on the three push buttons.
        const testing_support::ApplicationStyleScope scope(
            new testing_support::OwnDarkColoursStyle);
        Open();
        for (const char* name : {"b_chose", "b_start", "b_exit"}) {
            const double contrast = testing_support::RenderedContrast(*Control<QPushButton>(name));
            QVERIFY2(contrast >= 4.5,
                     qPrintable(QStringLiteral("%1: %2:1").arg(name).arg(contrast)));
        }
    }

    // Shows that only an exact, upper-case ENCRYPT selects 加密; any other word, including
    // lower-case encrypt, selects 解密. Every argument after the word becomes a file as written, and
    // a lone word adds no rows. Qt's own options are not removed, so "-style fusion ENCRYPT a.txt"
    // makes "-style" the word and the other three the files.
    void commandLineFillsTheList_data() {
        QTest::addColumn<QStringList>("arguments");  // after the program's name
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("ENCRYPT and two paths") << QStringList{"ENCRYPT", "/d/a.txt", "b.txt"}
                                               << "加密" << QStringList{"/d/a.txt", "b.txt"};
        QTest::newRow("lower case decrypts")
            << QStringList{"encrypt", "/d/a.txt"} << "解密" << QStringList{"/d/a.txt"};
        QTest::newRow("any other word decrypts")
            << QStringList{"DECRYPT", "/d/a.txt"} << "解密" << QStringList{"/d/a.txt"};
        QTest::newRow("one argument adds nothing") << QStringList{"ENCRYPT"} << "" << QStringList{};
        QTest::newRow("no arguments") << QStringList{} << "" << QStringList{};
        // Qt's own options are the program's words like any other.
        QTest::newRow("a style option is the operation word")
            << QStringList{"-style", "fusion", "ENCRYPT", "a.txt"} << "解密"
            << QStringList{"fusion", "ENCRYPT", "a.txt"};
        QTest::newRow("a file named -platform") << QStringList{"ENCRYPT", "-platform", "a.txt"}
                                                << "加密" << QStringList{"-platform", "a.txt"};
        QTest::newRow("geometry and reverse options are files")
            << QStringList{"ENCRYPT", "-qwindowgeometry", "10x10", "-reverse"} << "加密"
            << QStringList{"-qwindowgeometry", "10x10", "-reverse"};
        QTest::newRow("a double dash is a file")
            << QStringList{"ENCRYPT", "--", "-x"} << "加密" << QStringList{"--", "-x"};
        QTest::newRow("--help after the word is a file")
            << QStringList{"DECRYPT", "--help", "--version"} << "解密"
            << QStringList{"--help", "--version"};
    }

    // Only the first word is looked at. --help and -h give Help, --version gives Version, and any
    // later position makes them file names. The match is case-sensitive, so --HELP opens the
    // window.
    void helpAndVersionOnlyInTheWordsPlace_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::newRow("--help") << QStringList{"--help"} << int(WindowAction::Help);
        QTest::newRow("-h, files after it")
            << QStringList{"-h", "a.txt"} << int(WindowAction::Help);
        QTest::newRow("--version") << QStringList{"--version"} << int(WindowAction::Version);
        QTest::newRow("a file named --help")
            << QStringList{"ENCRYPT", "--help"} << int(WindowAction::Open);
        QTest::newRow("nothing") << QStringList{} << int(WindowAction::Open);
        QTest::newRow("--HELP is a word") << QStringList{"--HELP"} << int(WindowAction::Open);
    }
    // Calls ActionOf directly on the words, with no window built.
    void helpAndVersionOnlyInTheWordsPlace() {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        std::vector<std::string> commandLine;
        for (const QString& argument : arguments) {
            commandLine.push_back(argument.toStdString());
        }
        QCOMPARE(int(ActionOf(commandLine)), action);
    }

    // The same walk as the command-line tool's: the tree's regular files in order,
    // the folder nobody may read named in a warning.
    void foldersAddTheRegularFilesUnderThem_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("command line") << "command line";
        QTest::newRow("drop") << "drop";
    }
    // Both routes must give the same rows: the tree's files in walk order, then the single file,
    // all marked 解密 and 等待.
    void foldersAddTheRegularFilesUnderThem() {
        QFETCH(QString, how);
        const std::string root = Path("tree");
        QVERIFY(testing_support::MakeFolderTree(root));
        WriteFileBytes(Path("single.txt"), "one file");
        // The test continues only when Held reports true. The warning about the locked folder that
        // is expected at the end depends on this.
        const testing_support::FilePermissionsApply asAnyUser;
        QVERIFY(asAnyUser.Held());
        if (how == "command line") {
            Open({"DECRYPT", root, Path("single.txt")});
        } else {
            // A drop goes through the chooser's clean-up: finished items leave.
            Open({"ENCRYPT", "/d/done.txt"});
            Finish(0, QStringLiteral("完成 ---耗时 0.016 秒"));
            Control<QRadioButton>("b_unlock")->setChecked(true);
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(QString::fromStdString(root)),
                          QUrl::fromLocalFile(QString::fromStdString(Path("single.txt")))});
            QWidget* target = List()->viewport();
            const QPoint point = target->rect().center();
            // Enter comes before drop, as in a real drag. Both are sent synchronously to the
            // viewport, so the list is final when sendEvent returns.
            QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &enter);
            QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &drop);
        }
        // FilesOfFolderTree gives the expected walk order. The single file dropped or named after
        // the folder comes last.
        std::vector<std::string> expected = testing_support::FilesOfFolderTree(root);
        expected.push_back(Path("single.txt"));
        const auto rows = Rows();
        QCOMPARE(rows.size(), expected.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows[i].path, QString::fromStdString(expected[i]));
            QCOMPARE(rows[i].operation, QStringLiteral("解密"));
            QCOMPARE(rows[i].status, QStringLiteral("等待"));
        }
        // The warning is found by its object name. It must be visible and must name the locked
        // subfolder, so one unreadable folder does not stop the rest of the tree being added.
        auto* box = window_->findChild<QMessageBox*>(QStringLiteral("unreadableFolders"));
        QVERIFY(box != nullptr);
        QVERIFY(box->isVisible());
        QVERIFY2(box->text().contains(QString::fromStdString(root + "/locked")),
                 qPrintable(box->text()));
    }
    // Unlike Open's other callers, this builds a real argv with a program name first and lets
    // WindowCommandLine drop it. The char pointers point into words, which lives until the end of
    // the test.
    void commandLineFillsTheList() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, operation);
        QFETCH(QStringList, files);
        std::vector<std::string> words = {"quorvel"};
        for (const QString& argument : arguments) {
            words.push_back(argument.toStdString());
        }
        std::vector<const char*> argv;
        for (const std::string& word : words) {
            argv.push_back(word.c_str());
        }
        Open(WindowCommandLine(static_cast<int>(argv.size()), argv.data()));
        const auto rows = Rows();
        QCOMPARE(static_cast<qsizetype>(rows.size()), files.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Paths are compared exactly as passed, so a relative name such as b.txt stays
            // relative.
            QCOMPARE(rows[i].path, files[static_cast<qsizetype>(i)]);
            QCOMPARE(rows[i].operation, operation);
            QCOMPARE(rows[i].status, QStringLiteral("等待"));
        }
    }

    // Covers the cases the rows below check. A set DISPLAY or WAYLAND_DISPLAY is enough, and an
    // empty QT_QPA_PLATFORM counts as unset. offscreen needs nothing, xcb needs DISPLAY, wayland
    // needs WAYLAND_DISPLAY, and options after a colon are ignored. A semicolon list passes if any
    // entry can show, and an empty entry never can.
    void displayIsLookedForWhereQtWillLook_data() {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<bool>("shown");
        QTest::newRow("nothing set") << QStringList{} << false;
        QTest::newRow("an X display") << QStringList{"DISPLAY=:0"} << true;
        QTest::newRow("a Wayland display") << QStringList{"WAYLAND_DISPLAY=wayland-0"} << true;
        QTest::newRow("Qt's default platform when the variable is empty")
            << QStringList{"QT_QPA_PLATFORM=", "DISPLAY=:0"} << true;
        QTest::newRow("offscreen needs no display")
            << QStringList{"QT_QPA_PLATFORM=offscreen"} << true;
        QTest::newRow("xcb without an X display")
            << QStringList{"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=wayland-0"} << false;
        QTest::newRow("xcb with options")
            << QStringList{"QT_QPA_PLATFORM=xcb:nograb", "DISPLAY=:1"} << true;
        QTest::newRow("wayland without a Wayland display")
            << QStringList{"QT_QPA_PLATFORM=wayland", "DISPLAY=:1"} << false;
        QTest::newRow("a list falls back to xcb")
            << QStringList{"QT_QPA_PLATFORM=wayland;xcb", "DISPLAY=:1"} << true;
        QTest::newRow("a list with nothing to show on")
            << QStringList{"QT_QPA_PLATFORM=wayland;xcb;"} << false;
    }
    void displayIsLookedForWhereQtWillLook() {
        QFETCH(QStringList, environment);
        QFETCH(bool, shown);
        // Returns the text after the first "NAME=" entry, or an empty string when there is none.
        // An unset variable and an empty one therefore look the same to MissingDisplay. For
        // example, "QT_QPA_PLATFORM=" yields "".
        const Environment values = [&](const char* name) {
            const QString prefix = QString::fromLatin1(name) + '=';
            for (const QString& entry : environment) {
                if (entry.startsWith(prefix)) {
                    return entry.mid(prefix.size()).toStdString();
                }
            }
            return std::string();
        };
        // No value means the window can be shown. A value is the message to print instead, and it
        // must point to quorvel-cli on one line.
        const std::optional<std::string> missing = MissingDisplay(values);
        QCOMPARE(!missing.has_value(), shown);
        if (missing) {
            QVERIFY2(missing->find("quorvel-cli") != std::string::npos, missing->c_str());
            QVERIFY(missing->find('\n') == std::string::npos);
        }
    }

    // Qt's own end would be an abort with advice to reinstall.
    void withoutADisplayTheProgramSaysSoInOneLine_data() {
        QTest::addColumn<QStringList>("environment");
        QTest::newRow("no display") << QStringList{};
        QTest::newRow("an X display nobody answers") << QStringList{"DISPLAY=:65000"};
    }
    void withoutADisplayTheProgramSaysSoInOneLine() {
        QFETCH(QStringList, environment);
        // Removes all three display variables from the inherited environment, so the host's own
        // display cannot make a no-display row pass.
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            variables.remove(QString::fromLatin1(name));
        }
        for (const QString& entry : environment) {
            // The name is the text before the first '=', and the value is everything after it.
            variables.insert(entry.section('=', 0, 0), entry.section('=', 1));
        }
        QProcess program;
        program.setProcessEnvironment(variables);
        program.setWorkingDirectory(dir_->path());
        // Runs the real executable in the test's directory. "-platform" comes after ENCRYPT, so it
        // is a file name here and cannot choose a platform.
        program.start(QStringLiteral(QUORVEL_WINDOW), {"ENCRYPT", "-platform", "a.txt"});
        QVERIFY(program.waitForFinished(kBatchTimeoutMs));
        const QString errors = QString::fromUtf8(program.readAllStandardError());
        // Expects a normal exit with code 1, with no crash or abort. Stderr must be exactly one
        // line with the "quorvel: " prefix, and stdout must be empty.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        QVERIFY2(errors.startsWith("quorvel: ") && errors.count('\n') == 1, qPrintable(errors));
        QVERIFY2(errors.contains("quorvel-cli"), qPrintable(errors));
        QVERIFY(program.readAllStandardOutput().isEmpty());
    }

    void traceLogWarningIsChineseWithTheSystemsReason() {
        // The warning is the path after a fixed Chinese prefix, then a full-width colon, then the
        // system's text for the error number.
        const QString warning = TraceLogWarning("/ro/trace.log", EACCES);
        QVERIFY2(warning.startsWith(QStringLiteral("无法打开跟踪日志文件 /ro/trace.log：")),
                 qPrintable(warning));
        QVERIFY2(warning.contains(QString::fromStdString(platform::ErrorText(EACCES))),
                 qPrintable(warning));
    }

    // Items 0 and 2 are marked finished, and item 1 stays waiting.
    void choosingFilesDropsFinishedItemsAndAddsTheChosenInOrder() {
        TfrmMain& window = Open({"ENCRYPT", "/d/done.txt", "/d/waiting.txt", "/d/refused.txt"});
        Finish(0, QStringLiteral("完成 ---耗时 0.016 秒"));
        Finish(2, QStringLiteral("无法打开文件 ---耗时 0.001 秒"));

        // ChooseFiles stands in for the file dialog. An empty list means cancelled, and nothing is
        // removed, so all three rows stay.
        window.ChooseFiles = [] { return QStringList(); };  // cancelled
        Control<QPushButton>("b_chose")->click();
        QCOMPARE(static_cast<int>(Rows().size()), 3);

        Control<QRadioButton>("b_unlock")->click();
        // With b_unlock checked, the chosen files come in as 解密. The waiting item keeps its own
        // 加密, and the duplicate /e/x.txt is added twice.
        window.ChooseFiles = [] { return QStringList{"/e/x.txt", "/e/y.txt", "/e/x.txt"}; };
        Control<QPushButton>("b_chose")->click();
        const auto rows = Rows();
        const std::vector<std::pair<QString, QString>> expected = {{"/d/waiting.txt", "加密"},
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
        // The only item is finished, so after the drop the list holds just the dropped file, with
        // B_lock's default 加密.
        Open({"ENCRYPT", "/d/done.txt"});
        Finish(0, QStringLiteral("完成 ---耗时 0.016 秒"));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile("/e/dropped.txt")});
        QWidget* target = List()->viewport();
        const QPoint point = target->rect().center();
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        // Unless the enter event is accepted, no drop would follow in a real drag.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        const auto rows = Rows();
        QCOMPARE(rows.size(), std::size_t{1});
        QCOMPARE(rows[0].path, QStringLiteral("/e/dropped.txt"));
        QCOMPARE(rows[0].operation, QStringLiteral("加密"));
    }

    void batchOverThreeFilesReportsEachWithItsTime() {
        std::vector<std::string> commandLine = {"ENCRYPT"};
        for (const char* name : {"one.txt", "two.bin", "three"}) {
            // Three 300000-byte files, one of them without an extension.
            WriteFileBytes(Path(name), PatternBytes(300000));
            commandLine.push_back(Path(name));
        }
        Open(commandLine);
        QStringList statusChanges;
        // The status column is watched through itemChanged. Consecutive repeats are merged, so
        // each status counts once.
        connect(List(), &QTreeWidget::itemChanged, this, [&](QTreeWidgetItem* item, int) {
            // A new text and its tooltip are two changes of one status.
            if (statusChanges.isEmpty() || statusChanges.last() != item->text(2)) {
                statusChanges << item->text(2);
            }
        });
        std::vector<std::pair<qint64, qint64>> batchParts;
        // Records every PartsChanged of the batch bar as a pair of complete and total.
        connect(Control<PartsProgressBar>("PB_total"), &PartsProgressBar::PartsChanged, this,
                [&](qint64 complete, qint64 total) { batchParts.emplace_back(complete, total); });

        StartBatchAndWait();

        for (const auto& row : Rows()) {
            QVERIFY2(IsResult(row.status, "完成"), qPrintable(row.status));
        }
        // Each of the three files passes through "开始..." once, and the first status change of the
        // batch is that one.
        QVERIFY(statusChanges.count(QStringLiteral("开始...")) == 3);
        QCOMPARE(statusChanges.first(), QStringLiteral("开始..."));
        // Each bar change arrives as a new total and then a new count.
        std::vector<qint64> counts;
        for (const auto& [complete, total] : batchParts) {
            // Every emission carries the total of 3. With repeats merged, the count moves 0, 1, 2,
            // 3, one step per file.
            QCOMPARE(total, 3);
            if (counts.empty() || counts.back() != complete) {
                counts.push_back(complete);
            }
        }
        QCOMPARE(counts, (std::vector<qint64>{0, 1, 2, 3}));
        // Each output name is the stem, then "_加密", then the original extension. "three" has no
        // extension and becomes "three_加密".
        for (const char* name : {"one_加密.txt", "two_加密.bin", "three_加密"}) {
            QVERIFY2(PathExists(Path(name)), name);
        }
        // At the end, the per-file bar shows the last file, fully done: 300000 of 300000.
        const auto* single = Control<PartsProgressBar>("PB_single");
        QCOMPARE(single->TotalParts(), 300000);
        QCOMPARE(single->PartsComplete(), 300000);
    }

    void refusedFilesStillGetTheirTime() {
        WriteFileBytes(Path("plain.txt"), "plain text");
        // A file that already carries the protected header, so asking to encrypt it is refused.
        WriteFileBytes(
            Path("locked.txt"),
            testing_support::ProtectedBytes(testing_support::HeadText("09", '0', ""), "body", 9));
        Open({"DECRYPT", Path("plain.txt"), Path("missing.txt")});
        TfrmMain& window = *window_;
        window.ChooseFiles = [&] {
            return QStringList{QString::fromStdString(Path("locked.txt"))};
        };
        // The window was opened with DECRYPT, but the chooser adds with the checked radio button,
        // which is still B_lock.
        Control<QPushButton>("b_chose")->click();  // added as 加密, the default operation
        StartBatchAndWait();
        const auto rows = Rows();
        QCOMPARE(rows.size(), std::size_t{3});
        // The plain file and the missing file give the same summary. The already-protected file
        // gives its own, and every refusal still ends with a time.
        QVERIFY2(IsResult(rows[0].status, "文件不是加密文件,无法进行解密操作!"),
                 qPrintable(rows[0].status));
        QVERIFY2(IsResult(rows[1].status, "文件不是加密文件,无法进行解密操作!"),
                 qPrintable(rows[1].status));
        QVERIFY2(IsResult(rows[2].status, "文件已经加密,不需要重新进行加密!"),
                 qPrintable(rows[2].status));
    }

    void gradeChangedDuringABatchAppliesToLaterFilesOnly() {
        WriteFileBytes(Path("first.txt"), PatternBytes(1000));
        WriteFileBytes(Path("second.txt"), PatternBytes(1000));
        Open({"ENCRYPT", Path("first.txt"), Path("second.txt")});
        // The slider starts at 9.
        auto* grade = Control<QSlider>("b_grade");
        // The window pauses between files, which leaves time to move the slider.
        connect(List(), &QTreeWidget::itemChanged, this, [&](QTreeWidgetItem* item, int) {
            // Moves the slider to 15 once the first item shows a 完成 status, which falls in the
            // pause before the second file starts.
            if (List()->indexOfTopLevelItem(item) == 0 && item->text(2).startsWith("完成")) {
                grade->setValue(15);
            }
        });
        StartBatchAndWait();
        for (const auto& [name, expected] :
             {std::pair{"first_加密.txt", 9}, std::pair{"second_加密.txt", 15}}) {
            // Reads back the header of each output. The first was written at 9, the second at 15,
            // so the grade is read afresh at the start of each file.
            GUARD_FILE reader;
            reader.FileName = Path(name);
            QVERIFY2(reader.ReadFileHead(), name);
            QCOMPARE(reader.Head.Grade, expected);
        }
    }

    void passwordBoxTogglesTheFieldAndKeepsItsText() {
        Open();
        auto* box = Control<QCheckBox>("b_pwd");
        auto* field = Control<QLineEdit>("E_pwd");
        // Unchecking only disables the field. Its text stays through a disable and a re-enable.
        box->click();
        QVERIFY(field->isEnabled());
        QTest::keyClicks(field, QStringLiteral("secret"));
        box->click();
        QVERIFY(!field->isEnabled());
        QCOMPARE(field->text(), QStringLiteral("secret"));
        box->click();
        QCOMPARE(field->text(), QStringLiteral("secret"));
    }

    void passwordFieldTakesOnlyWhatFitsTheHeader_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // 21 ASCII bytes are cut to 20. The 11 Chinese characters would take 22 CP936 bytes, so
        // the 11th is refused and ten remain. The emoji has no CP936 form and is refused, but the
        // "c" typed after it is still taken.
        QTest::newRow("21 ASCII bytes") << QString(21, 'a') << QString(20, 'a');
        QTest::newRow("ten Chinese characters, 20 CP936 bytes")
            << QStringLiteral("密码密码密码密码密码密") << QStringLiteral("密码密码密码密码密码");
        QTest::newRow("character outside CP936") << QStringLiteral("ab😀c") << QStringLiteral("abc");
    }
    void passwordFieldTakesOnlyWhatFitsTheHeader() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        Open();
        Control<QCheckBox>("b_pwd")->click();
        auto* field = Control<QLineEdit>("E_pwd");
        // One character at a time, as typed; insert() applies the field's validator.
        for (const char32_t character : typed.toUcs4()) {
            field->insert(QString::fromUcs4(&character, 1));
        }
        QCOMPARE(field->text(), kept);
    }

    void refusedKeysSayWhyAtTheField_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a 21st byte") << QString(21, 'a') << "最多 20 字节";
        QTest::newRow("a character outside GBK") << QStringLiteral("ab😀") << "不在 GBK 字符集中";
    }
    void refusedKeysSayWhyAtTheField() {
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        Open();
        Control<QCheckBox>("b_pwd")->click();
        auto* field = Control<QLineEdit>("E_pwd");
        // Hides any tooltip and waits until it is gone, so a tooltip left from earlier cannot
        // satisfy the check below.
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        const QList<uint> characters = typed.toUcs4();
        // Inserts every character except the last. None of them may be refused.
        for (qsizetype i = 0; i + 1 < characters.size(); ++i) {
            field->insert(QString::fromUcs4(reinterpret_cast<const char32_t*>(&characters[i]), 1));
        }
        QVERIFY2(!QToolTip::isVisible(), "nothing refused yet");
        // The last character is the refused one. Its tooltip must appear and give the reason.
        field->insert(QString::fromUcs4(reinterpret_cast<const char32_t*>(&characters.back()), 1));
        QVERIFY(QToolTip::isVisible());
        QVERIFY2(QToolTip::text().contains(reason), qPrintable(QToolTip::text()));
    }

    void gradeIsShownAndSpokenAsItMoves() {
        Open();
        // Key clicks and tooltips need the window to be active first.
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        auto* grade = Control<QSlider>("b_grade");
        QAccessibleInterface* slider = QAccessible::queryAccessibleInterface(grade);
        QCOMPARE(slider->text(QAccessible::Name), QStringLiteral("加密等级"));
        // The accessible value, the tooltip and the slider all start at 9.
        QCOMPARE(slider->valueInterface()->currentValue().toInt(), 9);
        QCOMPARE(grade->toolTip(), QStringLiteral("加密等级 9"));

        grade->setFocus();
        // One Right arrow moves the slider by one step, to 10. The tooltip text, the visible
        // tooltip and both accessible readings must follow.
        QTest::keyClick(grade, Qt::Key_Right);
        QCOMPARE(grade->value(), 10);
        QCOMPARE(grade->toolTip(), QStringLiteral("加密等级 10"));
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("加密等级 10"));
        QCOMPARE(slider->valueInterface()->currentValue().toInt(), 10);
        QCOMPARE(slider->text(QAccessible::Value), QStringLiteral("10"));
    }

    void everyControlHasANameForScreenReaders() {
        // Enough files for the list to scroll.
        std::vector<std::string> commandLine = {"ENCRYPT"};
        // Twelve items make the list scroll, so its scroll bars are among the controls that must
        // have names.
        for (int i = 0; i < 12; ++i) {
            commandLine.push_back("/d/file" + std::to_string(i));
        }
        Open(commandLine);
        Control<QCheckBox>("b_pwd")->click();
        // Lets the layout settle and the scroll bars appear before the controls are listed.
        QCoreApplication::processEvents();
        const QStringList unnamed = testing_support::UnnamedControls(*window_);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join('\n')));
        // Controls with no caption of their own must carry these accessible names.
        const std::pair<const char*, const char*> names[] = {{"PB_single", "当前文件"},
                                                             {"PB_total", "全部文件"},
                                                             {"E_pwd", "密码"},
                                                             {"L_filelist", "文件列表"},
                                                             {"b_grade", "加密等级"}};
        for (const auto& [control, name] : names) {
            QAccessibleInterface* object =
                QAccessible::queryAccessibleInterface(Control<QWidget>(control));
            QCOMPARE(object->text(QAccessible::Name), QString::fromUtf8(name));
        }
    }

    void tabOrderFollowsTheLayout() {
        Open({"ENCRYPT", "/d/a.txt"});
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        // A disabled field is skipped by Tab, so it is enabled first so that it appears in the
        // order.
        Control<QCheckBox>("b_pwd")->click();  // enables the password field
        Control<QRadioButton>("B_lock")->setFocus();
        QStringList order;
        // Nine stops, each read before Tab is pressed. The list is the full cycle starting from
        // B_lock.
        for (int i = 0; i < 9; ++i) {
            order << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // The two radio buttons are one stop, the checked one; arrow keys move between them.
        QCOMPARE(order, QStringList({"B_lock", "b_grade", "b_pwd", "E_pwd", "L_filelist",
                                     "b_replace", "b_chose", "b_start", "b_exit"}));
    }

    void enterAndSpacePressAFocusedButton_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        // Three buttons times three keys gives nine rows, named like "b_chose Return".
        for (const char* button : {"b_chose", "b_start", "b_exit"}) {
            for (const auto& [name, key] :
                 {std::pair{"Return", Qt::Key_Return}, std::pair{"Enter", Qt::Key_Enter},
                  std::pair{"Space", Qt::Key_Space}}) {
                QTest::addRow("%s %s", button, name) << button << static_cast<int>(key);
            }
        }
    }
    void enterAndSpacePressAFocusedButton() {
        QFETCH(QString, button);
        QFETCH(int, key);
        TfrmMain& window = Open();
        // A cancelled chooser, so b_chose opens no dialog. b_start runs a batch over an empty
        // list, and b_exit closes the window.
        window.ChooseFiles = [] { return QStringList(); };
        auto* pressed = Control<QPushButton>(qPrintable(button));
        pressed->setFocus();
        QSignalSpy clicks(pressed, &QPushButton::clicked);
        QTest::keyClick(pressed, static_cast<Qt::Key>(key));
        QCOMPARE(clicks.count(), 1);
        // Any batch started here must end before cleanup destroys the window.
        QTRY_VERIFY(!window.BatchRunning());
    }

    // After a batch the next Space must not quit by accident.
    void focusReturnsToStartAfterABatch_data() {
        QTest::addColumn<QString>("movedTo");
        QTest::newRow("left alone") << QString();
        QTest::newRow("moved by the user") << "b_replace";
    }
    void focusReturnsToStartAfterABatch() {
        QFETCH(QString, movedTo);
        WriteFileBytes(Path("a.txt"), "a");
        WriteFileBytes(Path("b.txt"), "b");
        // Two tiny files, so the batch is short.
        Open({"ENCRYPT", Path("a.txt"), Path("b.txt")});
        auto* start = Control<QPushButton>("b_start");
        start->setFocus();
        QTest::keyClick(start, Qt::Key_Return);
        // The batch is already running when keyClick returns. While it runs, focus must not move
        // onto b_exit, where a Space would quit.
        QVERIFY(window_->BatchRunning());
        QVERIFY(window_->focusWidget() != Control<QWidget>("b_exit"));
        if (!movedTo.isEmpty()) {
            Control<QWidget>(qPrintable(movedTo))->setFocus();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!window_->BatchRunning(), kBatchTimeoutMs);
        // Focus goes back to b_start unless the user moved it, in which case it stays where the
        // user put it.
        QCOMPARE(window_->focusWidget()->objectName(), movedTo.isEmpty() ? "b_start" : movedTo);
    }

    void longTextsKeepBothEndsAndShowWhole() {
        // Names alike but for their ends, more than the list shows at once.
        std::vector<std::string> commandLine = {"ENCRYPT"};
        for (int i = 0; i < 8; ++i) {
            // Sixty x characters then "-i.txt", so the names differ only near their ends.
            const std::string name = std::string(60, 'x') + "-" + std::to_string(i) + ".txt";
            WriteFileBytes(Path(name.c_str()), "x");
            commandLine.push_back(Path(name.c_str()));
        }
        Open(commandLine);
        // Middle elision keeps the start and the end of each path visible.
        QCOMPARE(List()->textElideMode(), Qt::ElideMiddle);
        StartBatchAndWait();
        for (int i = 0; i < List()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = List()->topLevelItem(i);
            // The tooltip holds the full path and the full status, so nothing cut by elision is
            // lost.
            QCOMPARE(item->toolTip(0), item->text(0));
            QCOMPARE(item->toolTip(2), item->text(2));
        }
        // The last item processed is in view.
        const QRect last = List()->visualItemRect(List()->topLevelItem(7));
        QVERIFY(List()->viewport()->rect().contains(last.center()));
    }

    void perFileBarFollowsTheProgressMessages() {
        Open();
        auto* bar = Control<PartsProgressBar>("PB_single");
        // A begin message with size 0 must leave the bar empty, with total, count and value all 0.
        platform::post_message(MainWindowHandle.load(), WM_FILE_BEGIN, 0, 0);
        QCoreApplication::processEvents();
        QCOMPARE(bar->TotalParts(), 0);
        QCOMPARE(bar->PartsComplete(), 0);
        QCOMPARE(bar->value(), 0);

        // A 6 GiB file half done shows half a bar.
        const qint64 size = qint64{6} << 30;
        platform::post_message(MainWindowHandle.load(), WM_FILE_BEGIN, size, 0);
        // Messages are handled in posting order, so the begin message sets the total before the
        // progress message arrives. processEvents then delivers both.
        platform::post_message(MainWindowHandle.load(), WM_FILE_PROGRESS, size / 2, 0);
        QCoreApplication::processEvents();
        QCOMPARE(bar->TotalParts(), size);
        QCOMPARE(bar->PartsComplete(), size / 2);
        QCOMPARE(bar->value() - bar->minimum(), (bar->maximum() - bar->minimum()) / 2);
    }

    void helpOpensBesideTheExecutableWithAnArgumentList_data() {
        QTest::addColumn<QString>("failure");
        QTest::newRow("opened") << QString();
        QTest::newRow("the opener failed") << QStringLiteral("xdg-open 没有打开它（退出状态 3）。");
    }
    void helpOpensBesideTheExecutableWithAnArgumentList() {
        QFETCH(QString, failure);
        TfrmMain& window = Open();
        QString program, directory;
        QStringList arguments;
        window.Launch = [&](const QString& p, const QStringList& a, const QString& d,
                            const TfrmMain::LaunchEnded& ended) {
            program = p;
            arguments = a;
            directory = d;
            ended(failure);
        };
        // N2 is the help action. It opens the help file from the executable's directory through
        // xdg-open, with that directory as the working directory.
        Control<QAction>("N2")->trigger();
        QCOMPARE(program, QStringLiteral("xdg-open"));
        QCOMPARE(directory, QCoreApplication::applicationDirPath());
        const QString help = directory + "/VORNAL_HELP.CHM";
        QCOMPARE(arguments, QStringList{help});
        // The box named helpFailure appears only when the launch reports an error. It must name
        // both the help file and the error text.
        auto* box = window.findChild<QMessageBox*>(QStringLiteral("helpFailure"));
        QCOMPARE(box != nullptr, !failure.isEmpty());
        if (box != nullptr) {
            QVERIFY(box->isVisible());
            QVERIFY2(box->text().contains(help) && box->text().contains(failure),
                     qPrintable(box->text()));
        }
    }

    // The launcher the window uses unless a test replaces it.
    void launcherReportsWhetherTheOpenerWorked_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("failure");
        // "true" exits 0, which reports an empty string. "false" exits 1, which reports its exit
        // status. A missing program reports that it could not start.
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
        std::optional<QString> reported;
        // The default Launch is used here, and its report arrives asynchronously.
        window.Launch(program, {}, dir_->path(), [&](const QString& text) { reported = text; });
        QTRY_VERIFY_WITH_TIMEOUT(reported.has_value(), kBatchTimeoutMs);
        QCOMPARE(*reported, failure);
        // After a further 50 ms, the reported value must still be the same failure text.
        QTest::qWait(50);
        QCOMPARE(reported, std::optional<QString>(failure));  // reported once
    }

    void minimisingWithoutATrayKeepsTheWindow() {
        // Needs a desktop without a tray.
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            QSKIP("this desktop has a tray");
        }
        TfrmMain& window = Open();
        // Minimising must leave the window visible, so it is never left without a way back.
        window.showMinimized();
        QCoreApplication::processEvents();
        QTest::qWait(50);
        QVERIFY(window.isVisible());
    }

    void closingDuringABatchLeavesTheSourcesAsTheyWere() {
        // Large and sparse, so the batch is still in its first file when the window closes.
        const std::string big = Path("big.bin");
        {
            // resize() makes a 3 GiB file, sparse on most file systems, so the first file is still
            // in progress when the window closes.
            QFile file(QString::fromStdString(big));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(qint64{3} << 30));
        }
        WriteFileBytes(Path("small.txt"), "small");
        TfrmMain& window = Open({"ENCRYPT", big, Path("small.txt")});
        // Replace-original is on, so the source would be changed if the batch finished or were
        // left half done.
        Control<QCheckBox>("b_replace")->click();
        auto* bar = Control<PartsProgressBar>("PB_single");
        Control<QPushButton>("b_start")->click();
        // Waits until the worker has done some of the first file.
        QTRY_VERIFY_WITH_TIMEOUT(bar->PartsComplete() > 0, kBatchTimeoutMs);

        window.close();
        // Closing waits for the worker to stop, and the window hides only after that.
        QTRY_VERIFY_WITH_TIMEOUT(!window.BatchRunning(), kBatchTimeoutMs);
        QTRY_VERIFY(!window.isVisible());

        // The source keeps its size and its leading zero bytes, the small file is untouched, and
        // the directory holds only the two sources, with no output or partial file.
        QCOMPARE(QFileInfo(QString::fromStdString(big)).size(), qint64{3} << 30);
        QFile source(QString::fromStdString(big));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QCOMPARE(source.read(64), QByteArray(64, '\0'));
        QCOMPARE(ReadFileBytes(Path("small.txt")), std::string("small"));
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files, QDir::Name),
                 QStringList({"big.bin", "small.txt"}));
    }

    void destroyingTheWindowDuringABatchStopsAndJoinsTheWorker() {
        const std::string big = Path("big.bin");
        {
            QFile file(QString::fromStdString(big));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(qint64{3} << 30));
        }
        // The same sparse 3 GiB file as above, without replace-original.
        Open({"ENCRYPT", big});
        auto* bar = Control<PartsProgressBar>("PB_single");
        Control<QPushButton>("b_start")->click();
        QTRY_VERIFY_WITH_TIMEOUT(bar->PartsComplete() > 0, kBatchTimeoutMs);

        // No event loop turn in between: the window's destructor alone ends the worker.
        window_.reset();

        // reset() returns only after the destructor. These checks show that the worker stopped and
        // its partial output was gone before the destructor finished.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files, QDir::Name), QStringList({"big.bin"}));
        QCOMPARE(QFileInfo(QString::fromStdString(big)).size(), qint64{3} << 30);
    }
};

// QTEST_MAIN creates the application object and runs every private slot. The moc include is needed
// because a Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
