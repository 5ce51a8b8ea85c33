// The main window for the eye, the keyboard and screen readers: contrast, names,
// focus, the password field and the grade.
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QStyleFactory>
#include <QToolTip>
#include <QtTest>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ProgressMessages.h"
#include "platform/Message.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/WindowChecks.h"
#include "ui/qt/PasswordAccessibility.h"

using testing_support::WriteFileBytes;

class MainWindowLookTest : public QObject, private testing_support::MainWindowFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { OpenTraceLog(); }
    // init gives each test a fresh scratch directory, and cleanup closes the window along with it.
    void init() { MakeScratchDir(); }
    void cleanup() { CloseWindowAndDir(); }

    // Three rows: a light palette and a dark palette, each set before the window opens, and the
    // dark one applied only after the window is open, which checks that the window follows a live
    // palette change.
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
        const testing_support::ApplicationPaletteScope scope(
            changedWhileOpen ? QApplication::palette() : application);
        Open({"ENCRYPT", "/d/a.txt"});
        // Selecting the row and enabling the password field brings those states' colours into what
        // is measured.
        List()->setCurrentItem(List()->topLevelItem(0));
        Control<QCheckBox>("b_pwd")->click();  // the password field, enabled
        if (changedWhileOpen) {
            QApplication::setPalette(application);
            // Lets the palette change events reach the widgets before their colours are read.
            QCoreApplication::processEvents();
        }
        const testing_support::Contrast lowest = testing_support::LowestTextContrast(*window_);
        qInfo("lowest text contrast %.2f:1 (%s)", lowest.ratio, qPrintable(lowest.where));
        // 4.5:1 is the WCAG AA minimum for normal text, and the failure message names the worst
        // spot.
        QVERIFY2(lowest.ratio >= 4.5, qPrintable(lowest.where));
    }

    // Such a style would leave the window's black text on its own dark buttons.
    void buttonsStayReadableUnderAStyleWithDarkColoursOfItsOwn() {
        const testing_support::ApplicationStyleScope scope(
            new testing_support::OwnDarkColoursStyle);
        Open();
        // Each of the three push buttons is measured as drawn under that style.
        for (const char* name : {"b_chose", "b_start", "b_exit"}) {
            const double contrast = testing_support::RenderedContrast(*Control<QPushButton>(name));
            QVERIFY2(contrast >= 4.5,
                     qPrintable(QStringLiteral("%1: %2:1").arg(name).arg(contrast)));
        }
    }

    void passwordBoxTogglesTheFieldAndKeepsItsText() {
        Open();
        auto* box = Control<QCheckBox>("b_pwd");
        auto* field = Control<QLineEdit>("E_pwd");
        box->click();
        // Text typed while the field is enabled survives both disabling and enabling it again.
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
        // The rows trace the 20-byte limit. Of 21 single-byte letters, 20 are kept. Of eleven
        // Chinese characters at 2 bytes each, the first ten (20 bytes) are kept. The emoji has no
        // CP936 form, so it alone is refused and the letter after it still goes in.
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

    // In each row the last character is the one the field refuses, and the tooltip must then give
    // the reason.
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
        // Clears any tooltip left over from an earlier test, so the first check sees only this
        // test's tooltip.
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        const QList<uint> characters = typed.toUcs4();
        // Every character but the last fits. The QList<uint> code points are read as char32_t for
        // fromUcs4.
        for (qsizetype i = 0; i + 1 < characters.size(); ++i) {
            field->insert(QString::fromUcs4(reinterpret_cast<const char32_t*>(&characters[i]), 1));
        }
        QVERIFY2(!QToolTip::isVisible(), "nothing refused yet");
        // The last character, either the 21st byte or the emoji, is refused and must show the
        // tooltip at once.
        field->insert(QString::fromUcs4(reinterpret_cast<const char32_t*>(&characters.back()), 1));
        QVERIFY(QToolTip::isVisible());
        QVERIFY2(QToolTip::text().contains(reason), qPrintable(QToolTip::text()));
    }

    void gradeIsShownAndSpokenAsItMoves() {
        Open();
        // The window must be active for the key press to reach the slider and for the tooltip to
        // appear.
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        auto* grade = Control<QSlider>("b_grade");
        QAccessibleInterface* slider = QAccessible::queryAccessibleInterface(grade);
        QCOMPARE(slider->text(QAccessible::Name), QStringLiteral("加密等级"));
        // The slider starts at 9. One Right key takes it to 10, and the tooltip, the shown tip and
        // the accessible value all follow.
        QCOMPARE(slider->valueInterface()->currentValue().toInt(), 9);
        QCOMPARE(grade->toolTip(), QStringLiteral("加密等级 9"));

        grade->setFocus();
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
        for (int i = 0; i < 12; ++i) {
            commandLine.push_back("/d/file" + std::to_string(i));
        }
        Open(commandLine);
        Control<QCheckBox>("b_pwd")->click();
        QCoreApplication::processEvents();
        const QStringList unnamed = testing_support::UnnamedControls(*window_);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join('\n')));
        // Names for what has no caption, and a word more where the caption says
        // little (the Windows window gives the same descriptions).
        struct Spoken {
            const char* control;
            QAccessible::Text kind;
            const char* text;
        };
        // b_grade and E_pwd each appear twice, once for their name and once for their description.
        const Spoken spoken[] = {
            {"PB_single", QAccessible::Name, "当前文件"},
            {"PB_total", QAccessible::Name, "全部文件"},
            {"E_pwd", QAccessible::Name, "密码"},
            {"L_filelist", QAccessible::Name, "文件列表"},
            {"b_grade", QAccessible::Name, "加密等级"},
            {"B_lock", QAccessible::Description, "之后加入列表的文件将被加密"},
            {"b_unlock", QAccessible::Description, "之后加入列表的文件将被解密"},
            {"b_grade", QAccessible::Description, "1（低）到 20（高）"},
            {"b_pwd", QAccessible::Description, "使用密码"},
            {"E_pwd", QAccessible::Description, "最多 20 字节（GBK 编码，一个汉字占 2 字节）"},
            {"b_start", QAccessible::Description, "依次处理列表中的所有文件"},
            {"b_exit", QAccessible::Description, "关闭窗口，退出程序"},
        };
        for (const Spoken& expected : spoken) {
            QAccessibleInterface* object =
                QAccessible::queryAccessibleInterface(Control<QWidget>(expected.control));
            QCOMPARE(object->text(expected.kind), QString::fromUtf8(expected.text));
        }
    }

    void tabOrderFollowsTheLayout() {
        Open({"ENCRYPT", "/d/a.txt"});
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        Control<QCheckBox>("b_pwd")->click();  // enables the password field
        Control<QRadioButton>("B_lock")->setFocus();
        QStringList order;
        // Records the focused control and presses Tab, nine times starting from B_lock. b_unlock
        // never appears because it is not the checked radio button.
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
        // Three buttons times three keys make nine rows, tagged like "b_start Space". The key
        // travels as an int column.
        static constexpr std::pair<const char*, Qt::Key> kKeys[] = {
            {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}, {"Space", Qt::Key_Space}};
        for (const char* button : {"b_chose", "b_start", "b_exit"}) {
            for (const auto& [name, key] : kKeys) {
                const QByteArray tag = QByteArray(button) + ' ' + name;
                QTest::newRow(tag.constData()) << button << static_cast<int>(key);
            }
        }
    }
    void enterAndSpacePressAFocusedButton() {
        QFETCH(QString, button);
        QFETCH(int, key);
        TfrmMain& window = Open();
        // Returning an empty choice keeps b_chose from opening a real file dialog.
        window.ChooseFiles = [] { return QStringList(); };
        auto* pressed = Control<QPushButton>(qPrintable(button));
        pressed->setFocus();
        QSignalSpy clicks(pressed, &QPushButton::clicked);
        QTest::keyClick(pressed, static_cast<Qt::Key>(key));
        QCOMPARE(clicks.count(), 1);
        // Waits out any batch that b_start began before cleanup closes the window.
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
        Open({"ENCRYPT", Path("a.txt"), Path("b.txt")});
        auto* start = Control<QPushButton>("b_start");
        start->setFocus();
        QTest::keyClick(start, Qt::Key_Return);
        // Return on b_start starts the batch straight away, and focus is not on b_exit, where a
        // following Space would quit.
        QVERIFY(window_->BatchRunning());
        QVERIFY(window_->focusWidget() != Control<QWidget>("b_exit"));
        if (!movedTo.isEmpty()) {
            Control<QWidget>(qPrintable(movedTo))->setFocus();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!window_->BatchRunning(), testing_support::kBatchTimeoutMs);
        // If left alone, focus comes back to b_start; a control the user picked during the batch
        // keeps the focus.
        QCOMPARE(window_->focusWidget()->objectName(), movedTo.isEmpty() ? "b_start" : movedTo);
    }

    void longTextsKeepBothEndsAndShowWhole() {
        // Names alike but for their ends, more than the list shows at once.
        std::vector<std::string> commandLine = {"ENCRYPT"};
        for (int i = 0; i < 8; ++i) {
            // Each name is 60 x's, a dash, the index and .txt, so the names differ only at their
            // ends and eight rows overflow the view.
            const std::string name = std::string(60, 'x') + "-" + std::to_string(i) + ".txt";
            WriteFileBytes(Path(name.c_str()), "x");
            commandLine.push_back(Path(name.c_str()));
        }
        Open(commandLine);
        // Middle elision keeps both the start and the distinguishing end of each name.
        QCOMPARE(List()->textElideMode(), Qt::ElideMiddle);
        StartBatchAndWait();
        for (int i = 0; i < List()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = List()->topLevelItem(i);
            // Columns 0 and 2 carry their full text in the tooltip, however the cell is elided.
            QCOMPARE(item->toolTip(0), item->text(0));
            QCOMPARE(item->toolTip(2), item->text(2));
        }
        // The last item processed is in view.
        const QRect last = List()->visualItemRect(List()->topLevelItem(7));
        QVERIFY(List()->viewport()->rect().contains(last.center()));
    }

    // What a screen reader reads from each row's status cell (the window also sends
    // the cell's name change, which Qt delivers only to an active bridge).
    void rowResultsReachScreenReaders() {
        WriteFileBytes(Path("a.txt"), "a");
        Open({"ENCRYPT", Path("a.txt"), Path("missing.txt")});
        StartBatchAndWait();
        QAccessibleTableInterface* table =
            QAccessible::queryAccessibleInterface(List())->tableInterface();
        QVERIFY(table != nullptr);
        // Row 0 is the done file and row 1 the missing one. The status cell in column 2 must read
        // the same as the row's text.
        for (int row = 0; row < 2; ++row) {
            QAccessibleInterface* cell = table->cellAt(row, 2);
            QVERIFY(cell != nullptr);
            QCOMPARE(cell->text(QAccessible::Name), List()->topLevelItem(row)->text(2));
        }
    }

    // A batch where files failed must not look like one where all were done.
    void rowsThatDidNotEndDoneAreMarked() {
        WriteFileBytes(Path("a.txt"), "a");
        Open({"ENCRYPT", Path("a.txt"), Path("missing.txt")});
        StartBatchAndWait();
        const QTreeWidgetItem* done = List()->topLevelItem(0);
        const QTreeWidgetItem* failed = List()->topLevelItem(1);
        // The done row has no icon and keeps the default colour; the failed row has a summary, an
        // icon and a reddish text colour.
        QCOMPARE(SummaryOf(done->text(2)), QStringLiteral("完成"));
        QVERIFY(done->icon(2).isNull());
        QVERIFY(!done->data(2, Qt::ForegroundRole).isValid());
        QVERIFY2(!SummaryOf(failed->text(2)).isEmpty(), qPrintable(failed->text(2)));
        QVERIFY(!failed->icon(2).isNull());
        const QColor text = failed->foreground(2).color();
        // Red must outweigh twice the sum of green and blue. For example, (200,30,30) passes
        // because 200 > 120.
        QVERIFY(text.red() > 2 * (text.green() + text.blue()));
        // Both row backgrounds are tried, since alternating rows may be drawn on either.
        for (const QPalette::ColorRole background : {QPalette::Base, QPalette::AlternateBase}) {
            const double contrast =
                testing_support::ContrastRatio(text, List()->palette().color(background));
            QVERIFY2(contrast >= 4.5, qPrintable(QString::number(contrast)));
        }
    }

    // A 1 GiB file posts a progress message per block; the bar tells its value to
    // assistive technology each time it changes.
    void barsSpeakOnlyWhenTheValueTheyShowChanges() {
        Open();
        QList<int> values;
        connect(Control<QProgressBar>("PB_single"), &QProgressBar::valueChanged, this,
                [&](int value) { values << value; });
        // 1 GiB in 102400-byte steps from 0 is 10486 progress messages. Adding the begin message
        // and the final one gives the 10488 printed in the log.
        const qint64 size = qint64{1} << 30;
        platform::post_message(window_->Logic().Handle(), WM_FILE_BEGIN, size, 0);
        int messages = 1;
        for (qint64 done = 0; done < size; done += 102400, ++messages) {
            platform::post_message(window_->Logic().Handle(), WM_FILE_PROGRESS, done, 0);
        }
        platform::post_message(window_->Logic().Handle(), WM_FILE_PROGRESS, size, 0);
        // Waiting for the bar to read full makes sure every posted message has been handled before
        // the changes are counted.
        QTRY_COMPARE(window_->Logic().SingleBar(), (BarValue{size, size}));
        qInfo("%d progress messages, %lld value changes", messages + 1,
              static_cast<long long>(values.size()));
        // The shown value moves in whole steps from 0 to 100, so only 100 changes reach
        // valueChanged, however many messages arrive.
        QCOMPARE(values.size(), 100);
        QCOMPARE(values.back(), 100);
    }

    // The text of a password field's change events leaves as stars; other fields' as it is.
    void typedPasswordReachesNoAccessibilityClient() {
        Open();
        Control<QCheckBox>("b_pwd")->click();
        auto* field = Control<QLineEdit>("E_pwd");
        QTest::keyClicks(field, QStringLiteral("s3cret"));
        // The field's accessible value must not contain the typed text.
        QVERIFY(!QAccessible::queryAccessibleInterface(field)
                     ->text(QAccessible::Value)
                     .contains(QStringLiteral("s3")));

        const QAccessibleTextInsertEvent inserted(field, 2, QStringLiteral("密码"));
        const QAccessibleTextRemoveEvent removed(field, 0, QStringLiteral("ab"));
        const QAccessibleTextUpdateEvent updated(field, 0, QStringLiteral("abc"),
                                                 QStringLiteral("x"));
        // Each masked event keeps its position and replaces every character with a star: 2
        // inserted characters become **, the removed abc becomes ***, and the inserted x becomes
        // *.
        const auto maskedInsert = MaskedPasswordEvent(inserted);
        const auto maskedRemove = MaskedPasswordEvent(removed);
        const auto maskedUpdate = MaskedPasswordEvent(updated);
        QVERIFY(maskedInsert && maskedRemove && maskedUpdate);
        const auto& insert = static_cast<const QAccessibleTextInsertEvent&>(*maskedInsert);
        QCOMPARE(insert.textInserted(), QStringLiteral("**"));
        QCOMPARE(insert.changePosition(), 2);
        QCOMPARE(static_cast<const QAccessibleTextRemoveEvent&>(*maskedRemove).textRemoved(),
                 QStringLiteral("**"));
        const auto& update = static_cast<const QAccessibleTextUpdateEvent&>(*maskedUpdate);
        QCOMPARE(update.textRemoved(), QStringLiteral("***"));
        QCOMPARE(update.textInserted(), QStringLiteral("*"));
        // The caret and what is not a password go as they are.
        QVERIFY(!MaskedPasswordEvent(QAccessibleTextCursorEvent(field, 3)));
        QLineEdit plain;
        QVERIFY(!MaskedPasswordEvent(QAccessibleTextInsertEvent(&plain, 0, QStringLiteral("a"))));
    }

    // Ticked by a click, a key or an assistive tool's toggle action alike.
    void passwordFieldFollowsTheBoxHoweverItIsTicked() {
        Open();
        auto* field = Control<QLineEdit>("E_pwd");
        QAccessibleActionInterface* box =
            QAccessible::queryAccessibleInterface(Control<QCheckBox>("b_pwd"))->actionInterface();
        QVERIFY(box != nullptr);
        // The accessibility toggle action has the same effect as a click: the box is checked, the
        // field is enabled and the logic's password flag is set, and the second toggle undoes all
        // three.
        box->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(Control<QCheckBox>("b_pwd")->isChecked());
        QVERIFY(field->isEnabled());
        QVERIFY(window_->Logic().UsePassword());
        box->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(!field->isEnabled());
        QVERIFY(!window_->Logic().UsePassword());
    }
};

QTEST_MAIN(MainWindowLookTest)
#include "main_window_look_test.moc"
