// The main window as it opens: its controls, the list its command line fills, and
// the program's one-line answer when there is no display.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QtTest>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/MainWindowFixture.h"
#include "tests/support/ProtectedFile.h"
#include "ui/qt/CheckMessage.h"
#include "ui/qt/DisplayCheck.h"
#include "ui/qt/QtTranslations.h"

class MainWindowStartTest : public QObject, private testing_support::MainWindowFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { OpenTraceLog(); }
    void init() { MakeScratchDir(); }
    // init gives each test a fresh scratch directory, and cleanup closes the window along with it.
    void cleanup() { CloseWindowAndDir(); }

    void controlsCarryTheirNamesCaptionsAndStartValues() {
        TfrmMain& window = Open();
        QCOMPARE(window.objectName(), QStringLiteral("frmMain"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Quorvel"));
        // The window offers no maximize button.
        QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
        // Object name and caption pairs for the buttons, checked in one loop.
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
        // The single bar starts as 0 of 100 and the total bar as 0 of 0, and both shown bars read
        // 0.
        QCOMPARE(window.Logic().SingleBar(), (BarValue{100, 0}));
        QCOMPARE(window.Logic().TotalBar(), (BarValue{0, 0}));
        QCOMPARE(Control<QProgressBar>("PB_single")->value(), 0);
        QCOMPARE(Control<QProgressBar>("PB_total")->value(), 0);
        const QTreeWidgetItem* header = List()->headerItem();
        QCOMPARE(header->text(0), QStringLiteral("文件名"));
        QCOMPARE(header->text(1), QStringLiteral("操作"));
        QCOMPARE(header->text(2), QStringLiteral("摘要"));
        QCOMPARE(List()->columnWidth(0), 180);
        QCOMPARE(List()->columnWidth(2), 151);
        QStringList menu;
        // The three menu actions are found by object name and read in order.
        for (const char* name : {"N2", "N7", "N9"}) {
            menu << Control<QAction>(name)->text();
        }
        QCOMPARE(menu, QStringList({"帮助", "关于...", "退出"}));
    }

    // The rules of the command line are the logic's; the list shows what it decided.
    void commandLineFillsTheList() {
        Open({"ENCRYPT", "/d/a.txt", "b.txt"});
        // A relative path stays as given, every row is waiting to be encrypted, and opening the
        // window starts no batch.
        const auto rows = Rows();
        QCOMPARE(rows.size(), std::size_t{2});
        QCOMPARE(rows[0].path, QStringLiteral("/d/a.txt"));
        QCOMPARE(rows[1].path, QStringLiteral("b.txt"));
        for (const auto& row : rows) {
            QCOMPARE(row.operation, QStringLiteral("加密"));
            QCOMPARE(row.status, QStringLiteral("等待"));
        }
        QVERIFY(!window_->BatchRunning());
    }

    // The file chooser, message boxes and Qt's other texts speak the window's language.
    void qtOwnTextsAreChinese() {
        // Installs Qt's own translations for Chinese, after which the standard Ok and Cancel
        // buttons read 确定 and 取消.
        QVERIFY(UseWindowLanguage(platform::Language::Chinese));
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Quorvel"), QStringLiteral("x"),
                        QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
    }

    void displayIsLookedForWhereQtWillLook_data() {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<bool>("shown");
        // Each row pairs an environment with whether a display is expected. xcb needs DISPLAY,
        // wayland needs WAYLAND_DISPLAY and offscreen needs neither, while a semicolon-separated
        // list counts as shown if one of its platforms has its display.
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
        // Looks a name up among the row's NAME=value entries. An unset name and an empty value
        // both come back as an empty string, which is why QT_QPA_PLATFORM= behaves as if unset.
        const Environment values = [&](const char* name) {
            const QString prefix = QString::fromLatin1(name) + '=';
            for (const QString& entry : environment) {
                if (entry.startsWith(prefix)) {
                    return entry.mid(prefix.size()).toStdString();
                }
            }
            return std::string();
        };
        const std::optional<std::string> missing = MissingDisplay(values);
        // A display counts as found exactly when no message comes back. Any message must point to
        // quorvel-cli and fit on one line.
        QCOMPARE(!missing.has_value(), shown);
        if (missing) {
            QVERIFY2(missing->find("quorvel-cli") != std::string::npos, missing->c_str());
            QVERIFY(missing->find('\n') == std::string::npos);
        }
    }

    // quorvel --check: the files' check in a message, a warning when one is not
    // protected, names as plain text; nothing written.
    void checkShowsEveryFileInAMessage() {
        using testing_support::HeadText;
        // One protected file, reported below as grade 7 with a password, and one plain file whose
        // name looks like markup.
        testing_support::WriteFileBytes(
            Path("a_加密.txt"), testing_support::ProtectedBytes(HeadText("07", '1', "k"), "x", 7));
        testing_support::WriteFileBytes(Path("<b>.txt"), "plain");
        const QStringList before = QDir(dir_->path()).entryList(QDir::AllEntries);
        // One protected file gives an information box, and adding the plain file turns it into a
        // warning.
        const std::pair<std::vector<std::string>, QMessageBox::Icon> cases[] = {
            {{"--check", Path("a_加密.txt")}, QMessageBox::Information},
            {{"--check", Path("a_加密.txt"), Path("<b>.txt")}, QMessageBox::Warning},
        };
        for (const auto& [commandLine, icon] : cases) {
            const auto box = NewCheckMessage(CheckCommandLine(commandLine));
            QCOMPARE(box->objectName(), QStringLiteral("checkReport"));
            QCOMPARE(box->windowTitle(), QStringLiteral("Quorvel"));
            QCOMPARE(box->icon(), icon);
            // Plain text, so <b>.txt is shown as a name rather than read as bold markup.
            QCOMPARE(box->textFormat(), Qt::PlainText);
            QVERIFY2(box->text().contains(QString::fromStdString(Path("a_加密.txt")) +
                                          QStringLiteral(": 受保护文件 · 等级 7 · 有密码")),
                     qPrintable(box->text()));
            // The plain file's line appears only in the three-argument case.
            QCOMPARE(box->text().contains(QStringLiteral("<b>.txt: 不是受保护文件")),
                     commandLine.size() == 3);
        }
        // The directory listing is the same as before, so the check wrote nothing.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries), before);
    }

    // quorvel --help is a terminal's text: in the system's language, as quorvel-cli's.
    void helpSpeaksTheSystemsLanguage_data() {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("start");
        QTest::newRow("C locale") << QStringList{"LANG=C.UTF-8"}
                                  << QStringLiteral("Usage: quorvel");
        QTest::newRow("English") << QStringList{"LANG=en_US.UTF-8"}
                                 << QStringLiteral("Usage: quorvel");
        QTest::newRow("Chinese") << QStringList{"LANG=zh_CN.UTF-8"}
                                 << QStringLiteral("用法: quorvel");
        // LANGUAGE outranks LANG, so an English LANGUAGE over a Chinese locale gives English.
        QTest::newRow("LANGUAGE over a Chinese locale")
            << QStringList{"LANG=zh_CN.UTF-8", "LANGUAGE=en"} << QStringLiteral("Usage: quorvel");
    }
    void helpSpeaksTheSystemsLanguage() {
        QFETCH(QStringList, environment);
        QFETCH(QString, start);
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        // The inherited locale variables are removed first, so only the row's values decide the
        // language.
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            variables.remove(QString::fromLatin1(name));
        }
        for (const QString& entry : environment) {
            // section splits at the first '=', so the value may itself contain one.
            variables.insert(entry.section('=', 0, 0), entry.section('=', 1));
        }
        QProcess program;
        program.setProcessEnvironment(variables);
        program.start(QStringLiteral(QUORVEL_WINDOW), {"--help"});
        QVERIFY(program.waitForFinished(testing_support::kBatchTimeoutMs));
        QCOMPARE(program.exitCode(), 0);
        const QString help = QString::fromUtf8(program.readAllStandardOutput());
        QVERIFY2(help.startsWith(start), qPrintable(help));
    }

    // Qt's own end would be an abort with advice to reinstall.
    void withoutADisplayTheProgramSaysSoInOneLine_data() {
        QTest::addColumn<QStringList>("environment");
        QTest::newRow("no display") << QStringList{};
        // Either no display variables at all, or an X display number that no server answers.
        QTest::newRow("an X display nobody answers") << QStringList{"DISPLAY=:65000"};
    }
    void withoutADisplayTheProgramSaysSoInOneLine() {
        QFETCH(QStringList, environment);
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        // Clears every variable that could point to a display before the row adds its own.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            variables.remove(QString::fromLatin1(name));
        }
        for (const QString& entry : environment) {
            variables.insert(entry.section('=', 0, 0), entry.section('=', 1));
        }
        QProcess program;
        program.setProcessEnvironment(variables);
        program.setWorkingDirectory(dir_->path());
        // Runs in the scratch directory with a command line that starts with a batch operation.
        program.start(QStringLiteral(QUORVEL_WINDOW), {"ENCRYPT", "-platform", "a.txt"});
        QVERIFY(program.waitForFinished(testing_support::kBatchTimeoutMs));
        const QString errors = QString::fromUtf8(program.readAllStandardError());
        // The program must exit normally with code 1, not crash. It must write exactly one line to
        // stderr, starting with "quorvel: " and naming quorvel-cli, and nothing to stdout.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        QVERIFY2(errors.startsWith("quorvel: ") && errors.count('\n') == 1, qPrintable(errors));
        QVERIFY2(errors.contains("quorvel-cli"), qPrintable(errors));
        QVERIFY(program.readAllStandardOutput().isEmpty());
    }
};

QTEST_MAIN(MainWindowStartTest)
#include "main_window_start_test.moc"
