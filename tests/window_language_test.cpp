// Both windows in Simplified Chinese, Traditional Chinese and English: started in
// the language saved, switched through 辅助功能 > 语言 at once, and every text
// fitting its control.
#include <sys/stat.h>
#include <unistd.h>
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QStyle>
#include <QTreeWidget>
#include <QtTest>

#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/UserSettings.h"
#include "tests/support/MainWindowFixture.h"
#include "ui/qt/About.h"
#include "ui/qt/QtTranslations.h"
#include "windowlogic/LanguageChoice.h"

namespace {

// A text in each language, in the menu's order: Simplified, Traditional, English.
enum Shown { kSimplified, kTraditional, kEnglish };
// A control's object name and its expected text in each language, indexed by Shown, so
// text[kEnglish] is the English text.
struct Caption {
    const char* control;
    const char* text[3];
};

// Controls with a text of their own, by name.
const Caption kMainCaptions[] = {
    {"RzGroupBox2", {"操作", "操作", "Action"}},
    {"B_lock", {"加密", "加密", "Lock"}},
    {"b_unlock", {"解密", "解密", "Open"}},
    {"RzGroupBox3", {"加密等级", "加密等級", "Grade"}},
    {"RzGroupBox4", {"密码识别", "密碼保護", "Password"}},
    {"b_pwd", {"启用", "啟用", "Use"}},
    {"b_replace", {"替换原文件", "取代原檔案", "Replace source"}},
    {"b_chose", {"选择文件", "選擇檔案", "Choose files"}},
    {"b_start", {"开始", "開始", "Start"}},
    {"b_exit", {"离开", "離開", "Exit"}},
    {"N1", {"辅助功能", "輔助功能", "Tools"}},
    {"N2", {"帮助", "說明", "Help"}},
    {"N10", {"语言", "語言", "Language"}},
    {"N11", {"跟随系统", "依照系統", "System"}},
    // Each language is named in its own words, whatever the window speaks.
    {"N12", {"简体中文", "简体中文", "简体中文"}},
    {"N13", {"繁體中文", "繁體中文", "繁體中文"}},
    {"N14", {"English", "English", "English"}},
    {"N7", {"关于...", "關於...", "About..."}},
    {"N9", {"退出", "結束", "Quit"}},
};
// The first entry is the about window's own title; Named resolves that name to the window itself.
const Caption kAboutCaptions[] = {
    {"frmAbout", {"关于", "關於", "About"}},
    {"RzLabel2", {"版本", "版本", "Version"}},
    {"RzLabel7", {"网站", "網站", "Web"}},
    {"B_ok", {"确定", "確定", "OK"}},
};
// The list's first column, a waiting row's operation and status, the checked entry.
struct ListTexts {
    const char* column;
    const char* operation;
    const char* status;
    // Object name of the language menu action that must be checked while this language is shown.
    const char* entry;
};
// Indexed by Shown, like Caption::text.
const ListTexts kListTexts[] = {{"文件名", "加密", "等待", "N12"},
                                {"檔名", "加密", "等待", "N13"},
                                {"File", "Lock", "Waiting", "N14"}};

// Tries the specific kinds first: buttons, group box titles, labels, menu titles and actions;
// QMenu must come before the fallback because it is a widget. Anything else must be a QWidget,
// whose window title is used, as for the about window itself.
QString TextOf(const QObject* control) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        return button->text();
    }
    if (const auto* box = qobject_cast<const QGroupBox*>(control)) {
        return box->title();
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->text();
    }
    if (const auto* menu = qobject_cast<const QMenu*>(control)) {
        return menu->title();
    }
    if (const auto* action = qobject_cast<const QAction*>(control)) {
        return action->text();
    }
    return qobject_cast<const QWidget*>(control)->windowTitle();
}

// The room a text needs beside the widget's own parts, and the room it has.
struct Fit {
    // Names the control in the failure message; needed and room are in pixels.
    QString where;
    int needed = 0;
    int room = 0;
};

// Collects one Fit per shown text in a window: buttons, group box titles, labels and the file
// list's column headers, each with the pixels its text needs and the pixels it has.
std::vector<Fit> FitsOf(const QWidget& window) {
    std::vector<Fit> fits;
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        // Buttons that are hidden or have no text are left out; they show nothing that could be
        // cut.
        if (button->text().isEmpty() || !button->isVisible()) {
            continue;
        }
        // The text, and beside it a box's or a radio button's mark, or a push button's margins.
        const QStyle* style = button->style();
        // The default, for push buttons, is the style's margin on each side of the text.
        int parts = 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        // A radio button or check box needs its mark plus the gap before its label instead; for
        // example, a 13 px mark, 4 px spacing and 80 px of text need 97 px.
        if (qobject_cast<const QRadioButton*>(button) != nullptr) {
            parts = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) +
                    style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
        } else if (qobject_cast<const QCheckBox*>(button) != nullptr) {
            parts = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
                    style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
        }
        // The room is the button's whole width.
        fits.push_back({button->objectName(),
                        button->fontMetrics().horizontalAdvance(button->text()) + parts,
                        button->width()});
    }
    // Every group box with a title is checked, visible or not, with 16 px added for the frame on
    // both sides.
    for (const QGroupBox* box : window.findChildren<QGroupBox*>()) {
        if (!box->title().isEmpty()) {
            // The title sits inside the frame, a few pixels in from either side.
            fits.push_back({box->objectName(),
                            box->fontMetrics().horizontalAdvance(box->title()) + 16, box->width()});
        }
    }
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        // A parent is required because a label's room is measured within it.
        if (label->textFormat() == Qt::RichText || label->text().isEmpty() || !label->isVisible() ||
            label->parentWidget() == nullptr) {
            continue;
        }
        // Up to the next control to its right in the same parent, or the parent's edge.
        int room = label->parentWidget()->width() - label->x();
        for (const QWidget* other :
             label->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // Vertical overlap: a label at y 10 with height 20 shares a row with a control at y 25
            // (25 < 30 and 10 < 25 + its height), but not with one at y 30.
            const bool sameRow = other->y() < label->y() + label->height() &&
                                 label->y() < other->y() + other->height();
            if (other != label && sameRow && other->x() > label->x()) {
                // Measured from the label's left edge, so a sibling at x 120 leaves a label at x
                // 40 with 80 px.
                room = std::min(room, other->x() - label->x());
            }
        }
        // A label without an object name is reported by its text; it needs its size hint rather
        // than the bare width of its text.
        fits.push_back({label->objectName().isEmpty() ? label->text() : label->objectName(),
                        label->sizeHint().width(), room});
    }
    // Only the main window has this list; in the about window findChild gives null and this part
    // is skipped.
    if (const auto* list = window.findChild<QTreeWidget*>(QStringLiteral("L_filelist"))) {
        for (int column = 0; column < list->columnCount(); ++column) {
            const QString text = list->headerItem()->text(column);
            // Each header text gets 8 px beyond its advance, compared with the column's current
            // width.
            fits.push_back({QStringLiteral("L_filelist column ") + text,
                            list->header()->fontMetrics().horizontalAdvance(text) + 8,
                            list->columnWidth(column)});
        }
    }
    return fits;
}

}  // namespace

// Opens the main and about windows together and checks every caption, the list's texts and the
// checked language entry, both at start and after each switch. Open, Control, List, Rows and
// window_ come from the private MainWindowFixture base.
class WindowLanguageTest : public QObject, private testing_support::MainWindowFixture {
    Q_OBJECT

  private:
    // A temporary directory used as XDG_CONFIG_HOME, so saved choices land there; QTemporaryDir
    // removes it when the test object is destroyed.
    QTemporaryDir config_;
    // The about window, rebuilt by each OpenBoth and destroyed in cleanup before the main window
    // closes.
    std::unique_ptr<TfrmAbout> about_;

    // The language is applied from the saved choice before the main window is built, so the
    // window's first texts are already in that language. The about window is handed to the main
    // window before N7, the About entry, is triggered.
    void OpenBoth() {
        UseWindowLanguage(LanguageOf(SavedLanguageChoice()));
        Open({"ENCRYPT", "a.txt"});
        about_ = std::make_unique<TfrmAbout>(std::span<const unsigned char>());
        window_->SetAboutWindow(about_.get());
        Control<QAction>("N7")->trigger();
    }
    // Looks in the about window first, including the window itself, then in the main window, so a
    // name present in both resolves to the about window's control.
    QObject* Named(const char* name) const {
        if (about_->objectName() == QLatin1String(name)) {
            return about_.get();
        }
        QObject* found = about_->findChild<QObject*>(QString::fromLatin1(name));
        return found != nullptr ? found : Control<QObject>(name);
    }
    // QCOMPARE in this helper returns only from the helper on failure; the failure is still
    // recorded, but the calling test goes on.
    void ExpectLanguage(Shown language) {
        for (const std::span<const Caption> captions :
             {std::span<const Caption>(kMainCaptions), std::span<const Caption>(kAboutCaptions)}) {
            for (const Caption& caption : captions) {
                QCOMPARE(TextOf(Named(caption.control)), QString::fromUtf8(caption.text[language]));
            }
        }
        const ListTexts& list = kListTexts[language];
        QCOMPARE(List()->headerItem()->text(0), QString::fromUtf8(list.column));
        // The first row is the file that OpenBoth opened, still waiting, so its operation and
        // status are the waiting texts.
        const testing_support::ListRow row = Rows().at(0);
        QCOMPARE(row.operation, QString::fromUtf8(list.operation));
        QCOMPARE(row.status, QString::fromUtf8(list.status));
        QCOMPARE(Control<QAction>(list.entry)->isChecked(), true);
    }

  private slots:
    void initTestCase() {
        OpenTraceLog();
        // The environment is set once for the whole run, before any window reads its settings.
        QVERIFY(config_.isValid());
        // The choice is saved here, never in the user's own settings.
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    }
    void init() { MakeScratchDir(); }
    // Returns to Chinese so the next test does not start in whatever language the last one
    // switched to.
    void cleanup() {
        about_.reset();
        CloseWindowAndDir();
        UseWindowLanguage(platform::Language::Chinese);
    }

    // Started in each language, switched to the other two and back.
    void startsInTheSavedLanguageAndSwitchesAtOnce_data() {
        QTest::addColumn<QString>("saved");
        // first holds a Shown index, stored as an int.
        QTest::addColumn<int>("first");
        QTest::newRow("Traditional Chinese") << QStringLiteral("zh_TW") << int{kTraditional};
        QTest::newRow("English") << QStringLiteral("en") << int{kEnglish};
        QTest::newRow("Simplified Chinese") << QStringLiteral("zh_CN") << int{kSimplified};
    }

    void startsInTheSavedLanguageAndSwitchesAtOnce() {
        QFETCH(QString, saved);
        QFETCH(int, first);
        // WriteUserSetting returns 0 on success.
        QCOMPARE(platform::WriteUserSetting("language", saved.toStdString()), 0);
        OpenBoth();
        ExpectLanguage(static_cast<Shown>(first));
        const char* codes[] = {"zh_CN", "zh_TW", "en"};
        // Steps 1 to 3 visit the other two languages and then return to the first. Starting from
        // English (2), (2+1)%3 = 0 is Simplified, then 1 Traditional, then 2 English again.
        for (const int step : {1, 2, 3}) {
            const auto next = static_cast<Shown>((first + step) % 3);
            Control<QAction>(kListTexts[next].entry)->trigger();
            ExpectLanguage(next);
            // Each switch is saved at once, under the code at the chosen language's index.
            QCOMPARE(platform::ReadUserSetting("language"),
                     std::optional<std::string>(codes[next]));
        }
    }

    // A finished row, done or failed, is shown again in the language chosen, with
    // its own time; the trace log keeps its one entry.
    void finishedRowsChangeLanguageAndBack() {
        // The saved choice and the language in use are both set here, because this test opens the
        // window with Open rather than OpenBoth.
        QCOMPARE(platform::WriteUserSetting("language", "zh_CN"), 0);
        UseWindowLanguage(platform::Language::Chinese);
        QFile plain(QString::fromStdString(Path("plain.txt")));
        // write returns the byte count, 10 for "plain text".
        QVERIFY(plain.open(QIODevice::WriteOnly) && plain.write("plain text") == 10);
        plain.close();
        Open({"ENCRYPT", Path("plain.txt"), Path("missing.txt")});
        StartBatchAndWait();
        // The Chinese statuses are kept so that the times and the switch back can be compared
        // against them.
        const std::vector<testing_support::ListRow> chinese = Rows();
        QCOMPARE(SummaryOf(chinese.at(0).status), QStringLiteral("完成"));
        QCOMPARE(SummaryOf(chinese.at(1).status), QStringLiteral("无法打开文件"));

        Control<QAction>("N14")->trigger();
        // An English finished status ends with the time taken to three decimals, for example "Done
        // ---took 0.012 s".
        const QRegularExpression english(QStringLiteral("^(.*) ---took (\\d+\\.\\d{3}) s$"));
        const QString englishSummaries[] = {QStringLiteral("Done"),
                                            QStringLiteral("Can't open the file")};
        for (std::size_t i = 0; i < 2; ++i) {
            const QRegularExpressionMatch match = english.match(Rows().at(i).status);
            QVERIFY2(match.hasMatch(), qPrintable(Rows().at(i).status));
            QCOMPARE(match.captured(1), englishSummaries[i]);
            // The same seconds must appear in the Chinese status, which shows the time was kept
            // rather than measured again.
            QVERIFY2(chinese.at(i).status.contains(" " + match.captured(2) + " 秒"),
                     qPrintable(chinese.at(i).status));
        }

        Control<QAction>("N12")->trigger();
        // Switching back must reproduce the first texts exactly, times included.
        QCOMPARE(Rows().at(0).status, chinese.at(0).status);
        QCOMPARE(Rows().at(1).status, chinese.at(1).status);
    }

    void systemFollowsTheEnvironment() {
        // "system" makes the window follow the environment.
        QCOMPARE(platform::WriteUserSetting("language", "system"), 0);
        // LANGUAGE wins over LANG here: the window starts in English although LANG is Chinese.
        qputenv("LANGUAGE", "en");
        qputenv("LANG", "zh_CN.UTF-8");
        OpenBoth();
        QVERIFY(Control<QAction>("N11")->isChecked());
        QCOMPARE(Control<QPushButton>("b_start")->text(), QStringLiteral("Start"));
        qunsetenv("LANGUAGE");
        // With LANGUAGE gone, triggering System again rereads the environment, and LANG now gives
        // Simplified Chinese.
        Control<QAction>("N11")->trigger();
        QCOMPARE(Control<QPushButton>("b_start")->text(), QStringLiteral("开始"));
        qunsetenv("LANG");
    }

    // A settings file that is no settings file is not read, never waited for: the
    // window starts in the desktop's language and leaves the file as it is.
    void startsInTheDesktopsLanguageWhenTheSettingsAreNoFile_data() {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"fifo", "link_to_dev_zero", "huge_file", "folder"}) {
            QTest::newRow(kind) << QString::fromLatin1(kind);
        }
    }

    void startsInTheDesktopsLanguageWhenTheSettingsAreNoFile() {
        QFETCH(QString, kind);
        // The settings path under XDG_CONFIG_HOME that the window reads.
        const QString folder = config_.path() + QStringLiteral("/quorvel");
        QVERIFY(QDir().mkpath(folder));
        const std::string settings = (folder + QStringLiteral("/settings")).toStdString();
        // Any settings file left by an earlier row is removed so this kind can be created in its
        // place.
        QFile::remove(QString::fromStdString(settings));
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(settings.c_str(), 0600), 0);
        } else if (kind == QLatin1String("link_to_dev_zero")) {
            QCOMPARE(::symlink("/dev/zero", settings.c_str()), 0);
        } else if (kind == QLatin1String("huge_file")) {
            QFile huge(QString::fromStdString(settings));
            QVERIFY(huge.open(QIODevice::WriteOnly) && huge.write("language=zh_CN\n") > 0);
            // Resizing to 1 GiB leaves a readable first line followed by zeros; that line must not
            // choose the language.
            QVERIFY(huge.resize(qint64{1} << 30));
        } else {
            QCOMPARE(::mkdir(settings.c_str(), 0700), 0);
        }
        // lstat describes the link itself, so the /dev/zero target is never opened by the test.
        struct stat before {};
        QCOMPARE(::lstat(settings.c_str(), &before), 0);
        qputenv("LANGUAGE", "en");
        qputenv("LANG", "zh_CN.UTF-8");

        OpenBoth();

        QVERIFY(Control<QAction>("N11")->isChecked());
        QCOMPARE(Control<QPushButton>("b_start")->text(), QStringLiteral("Start"));
        Control<QAction>("N12")->trigger();
        QCOMPARE(Control<QPushButton>("b_start")->text(), QStringLiteral("开始"));
        struct stat after {};
        QCOMPARE(::lstat(settings.c_str(), &after), 0);
        // Same inode and same size: choosing Simplified Chinese neither replaced the file nor
        // wrote to it.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_size, before.st_size);
        qunsetenv("LANGUAGE");
        qunsetenv("LANG");
        QVERIFY(QDir(QString::fromStdString(settings)).removeRecursively() ||
                QFile::remove(QString::fromStdString(settings)));
    }

    void everyTextFitsItsControl_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("Chinese") << QStringLiteral("zh_CN");
        QTest::newRow("Traditional Chinese") << QStringLiteral("zh_TW");
        QTest::newRow("English") << QStringLiteral("en");
    }

    void everyTextFitsItsControl() {
        QFETCH(QString, language);
        QCOMPARE(platform::WriteUserSetting("language", language.toStdString()), 0);
        OpenBoth();
        // Both windows are measured after OpenBoth, once the about window has been shown.
        for (const QWidget* window : {static_cast<const QWidget*>(window_.get()),
                                      static_cast<const QWidget*>(about_.get())}) {
            for (const Fit& fit : FitsOf(*window)) {
                // The message names the control and both widths, for example "b_start needs 52 px,
                // has 48".
                QVERIFY2(fit.needed <= fit.room, qPrintable(QStringLiteral("%1 needs %2 px, has %3")
                                                                .arg(fit.where)
                                                                .arg(fit.needed)
                                                                .arg(fit.room)));
            }
        }
    }
};

// Creates the application the widgets need and runs each private slot as a test, with init and
// cleanup around each one.
QTEST_MAIN(WindowLanguageTest)
#include "window_language_test.moc"
