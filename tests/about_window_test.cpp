// The about window: one instance, the version read from this executable's own
// record, and a picture that may fail to decode without harm.
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest>
#include <memory>
#include <vector>

#include "resources/AboutPicture.h"
#include "tests/support/WindowChecks.h"
#include "ui/qt/About.h"
#include "ui/qt/Main.h"

// Tests TfrmAbout on its own and opened from TfrmMain's menu: a single instance, refreshed version
// text, contrast in light and dark palettes, accessible names, keyboard activation, and damaged
// picture data.
class AboutWindowTest : public QObject {
    Q_OBJECT

  private:
    // Each visible TfrmAbout among the top-level widgets adds 1, since the bool converts to 0 or
    // 1.
    static int VisibleAboutWindows() {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            count += qobject_cast<TfrmAbout*>(widget) != nullptr && widget->isVisible();
        }
        return count;
    }

  private slots:
    void menuShowsTheOneWindowWithTheVersionEachTime() {
        TfrmMain frmMain({});
        TfrmAbout frmAbout(AboutPictureJpeg());
        frmMain.SetAboutWindow(&frmAbout);
        frmMain.show();
        auto* about = frmMain.findChild<QAction*>(QStringLiteral("N7"));
        auto* version = frmAbout.findChild<QLabel*>(QStringLiteral("L_ver"));

        // Triggering twice must not open a second window, so the count stays at 1.
        about->trigger();
        about->trigger();
        QCOMPARE(VisibleAboutWindows(), 1);
        QVERIFY(!frmAbout.isModal());
        QCOMPARE(version->text(), QStringLiteral("1.2.0.0"));

        frmAbout.findChild<QPushButton*>(QStringLiteral("B_ok"))->click();
        QVERIFY(!frmAbout.isVisible());
        // The label is overwritten so the next check proves the version is set again on each
        // showing, not only once at construction.
        version->setText(QStringLiteral("stale"));
        about->trigger();
        QVERIFY(frmAbout.isVisible());
        QCOMPARE(version->text(), QStringLiteral("1.2.0.0"));
    }

    void controlsCarryTheirNamesAndTexts() {
        TfrmAbout frmAbout(AboutPictureJpeg());
        frmAbout.show();
        QCOMPARE(frmAbout.objectName(), QStringLiteral("frmAbout"));
        QCOMPARE(frmAbout.windowTitle(), QStringLiteral("关于"));
        QVERIFY(!(frmAbout.windowFlags() & Qt::WindowMaximizeButtonHint));
        // Pairs of label object name and expected text.
        const std::pair<const char*, const char*> texts[] = {
            {"RzLabel1", "Quorvel"}, {"RzLabel2", "版本"}, {"RzLabel7", "网站"}};
        for (const auto& [name, text] : texts) {
            QCOMPARE(frmAbout.findChild<QLabel*>(name)->text(), QString::fromUtf8(text));
        }
        QCOMPARE(frmAbout.findChild<QPushButton*>("B_ok")->text(), QStringLiteral("确定"));
        QVERIFY(frmAbout.findChild<QLabel*>("RzURLLabel1")->openExternalLinks());
        const QLabel* image = frmAbout.findChild<QLabel*>("Image1");
        // Both the label's place and the decoded picture must be 129 by 129 pixels.
        QCOMPARE(image->geometry(), QRect(0, 0, 129, 129));
        QCOMPARE(image->pixmap().size(), QSize(129, 129));
    }

    void everyTextStandsOutFromItsBackground_data() {
        QTest::addColumn<QPalette>("application");
        // The style comes from the factory and is owned by the unique_ptr; only its palette is
        // kept in the row.
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        QTest::newRow("light theme") << fusion->standardPalette();
        QTest::newRow("dark theme") << testing_support::DarkApplicationPalette();
    }
    void everyTextStandsOutFromItsBackground() {
        QFETCH(QPalette, application);
        const testing_support::ApplicationPaletteScope scope(application);
        TfrmAbout frmAbout(AboutPictureJpeg());
        frmAbout.show();
        const testing_support::Contrast lowest = testing_support::LowestTextContrast(frmAbout);
        qInfo("lowest text contrast %.2f:1 (%s)", lowest.ratio, qPrintable(lowest.where));
        // The lowest contrast among all texts must reach 4.5:1, and where names the failing widget
        // in the message.
        QVERIFY2(lowest.ratio >= 4.5, qPrintable(lowest.where));
        // A rich-text link is drawn in a colour of its own, not its label's Link role.
        const double link =
            testing_support::RenderedContrast(*frmAbout.findChild<QLabel*>("RzURLLabel1"));
        QVERIFY2(link >= 4.5, qPrintable(QString::number(link)));
    }

    void buttonStaysReadableUnderAStyleWithDarkColoursOfItsOwn() {
        const testing_support::ApplicationStyleScope scope(
            new testing_support::OwnDarkColoursStyle);
        TfrmAbout frmAbout(AboutPictureJpeg());
        frmAbout.show();
        const double contrast =
            testing_support::RenderedContrast(*frmAbout.findChild<QPushButton*>("B_ok"));
        // The button is measured as actually rendered, so colours chosen by the style count as
        // well as the palette's.
        QVERIFY2(contrast >= 4.5, qPrintable(QString::number(contrast)));
    }

    void everyControlHasANameForScreenReaders() {
        TfrmAbout frmAbout(AboutPictureJpeg());
        frmAbout.show();
        const QStringList unnamed = testing_support::UnnamedControls(frmAbout);
        // Any controls without a name are listed one per line in the failure message.
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join('\n')));
    }

    void enterAndSpacePressTheFocusedButton_data() {
        QTest::addColumn<int>("key");
        // Stored as int because the column type is int; the key is cast back to Qt::Key when
        // clicked.
        QTest::newRow("Return") << static_cast<int>(Qt::Key_Return);
        QTest::newRow("Enter") << static_cast<int>(Qt::Key_Enter);
        QTest::newRow("Space") << static_cast<int>(Qt::Key_Space);
    }
    void enterAndSpacePressTheFocusedButton() {
        QFETCH(int, key);
        TfrmAbout frmAbout(AboutPictureJpeg());
        frmAbout.show();
        auto* ok = frmAbout.findChild<QPushButton*>("B_ok");
        ok->setFocus();
        QTest::keyClick(ok, static_cast<Qt::Key>(key));
        // Any of the three keys on the focused OK button must close the window.
        QVERIFY(!frmAbout.isVisible());
    }

    void damagedPictureLeavesTheWindowWithoutIt_data() {
        QTest::addColumn<QByteArray>("jpeg");
        const auto picture = AboutPictureJpeg();
        const QByteArray whole(reinterpret_cast<const char*>(picture.data()),
                               static_cast<qsizetype>(picture.size()));
        // Three inputs that cannot decode: the first half of the real JPEG, 4096 identical bytes,
        // and nothing at all.
        QTest::newRow("cut in half") << whole.left(whole.size() / 2);
        QTest::newRow("garbage") << QByteArray(4096, '\x5a');
        QTest::newRow("empty") << QByteArray();
    }
    void damagedPictureLeavesTheWindowWithoutIt() {
        QFETCH(QByteArray, jpeg);
        // The span views the row's bytes, which stay alive for the whole test.
        TfrmAbout frmAbout(std::span(reinterpret_cast<const unsigned char*>(jpeg.constData()),
                                     static_cast<std::size_t>(jpeg.size())));
        frmAbout.show();
        QVERIFY(frmAbout.isVisible());
        // A failed decode leaves the picture empty, yet the window still shows and still fills in
        // the version.
        QVERIFY(frmAbout.findChild<QLabel*>("Image1")->pixmap().isNull());
        QCOMPARE(frmAbout.findChild<QLabel*>("L_ver")->text(), QStringLiteral("1.2.0.0"));
    }
};

// QTEST_MAIN supplies main with an application object. The .moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(AboutWindowTest)
#include "about_window_test.moc"
