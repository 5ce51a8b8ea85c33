/*
 * Builds the about dialog once. Every widget gets an object name and is put at the place the
 * design table holds for that name. The picture is decoded from the JPEG bytes handed in, and the
 * homepage comes from a build-time define. Language-dependent texts are set by ApplyTexts at
 * construction and on each language change, while the version label is refilled each time the
 * dialog is shown.
 */
#include "ui/qt/About.h"

#include <QColor>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <string>

#include "platform/Executable.h"
#include "platform/Translate.h"
#include "platform/VersionInfo.h"
#include "resources/JpegImage.h"
#include "ui/qt/DesignPlace.h"
#include "ui/qt/WindowLook.h"
#include "windowlogic/AboutTexts.h"

#ifndef QUORVEL_HOMEPAGE
#error "QUORVEL_HOMEPAGE must be defined by the build"
#endif

namespace {

QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The name serves both as the object name and as the key into the design table; the label keeps
// the design position but takes the size of its text.
QLabel* NamedLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    PlaceLabel(*label, AboutWindowPlaces(), name);
    return label;
}

QPixmap PictureFrom(std::span<const unsigned char> jpeg) {
    const auto image = resources::DecodeJpeg(jpeg);
    if (!image) {
        return {};
    }
    // The stride of Width * 3 assumes tightly packed RGB bytes. A QImage built on a data pointer
    // uses that buffer in place, so the pixmap is made while the decoded image is still alive.
    return QPixmap::fromImage(QImage(image->Rgb.data(), image->Width, image->Height,
                                     image->Width * 3, QImage::Format_RGB888));
}

}  // namespace

TfrmAbout::TfrmAbout(std::span<const unsigned char> picture, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    ApplyWindowLook(*this);
    // Closing the main window ends the program even while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    PlaceWidget(*Image1, AboutWindowPlaces(), "Image1");
    Image1->setPixmap(PictureFrom(picture));

    RzLabel1 = NamedLabel("RzLabel1", Text(kProductCaption), this);
    QFont title = RzLabel1->font();
    title.setPixelSize(28);
    title.setBold(true);
    RzLabel1->setFont(title);
    QPalette maroon = RzLabel1->palette();
    maroon.setColor(QPalette::WindowText, QColor(128, 0, 0));
    RzLabel1->setPalette(maroon);
    RzLabel1->adjustSize();

    RzLabel2 = NamedLabel("RzLabel2", QString(), this);
    L_ver = NamedLabel("L_ver", QString(), this);
    // Held at the design width because the label was sized for empty text and setText later does
    // not resize it.
    L_ver->setMinimumWidth(PlaceOf(AboutWindowPlaces(), "L_ver")->Width);
    RzLabel7 = NamedLabel("RzLabel7", QString(), this);
    // The homepage is HTML-escaped before it goes into the link markup, and the link colour is
    // read from this dialog's palette as the label is built.
    const QString homepage = QStringLiteral(QUORVEL_HOMEPAGE);
    // A link takes the application's link colour unless it names its own: the
    // window's, which stands out from the beige whatever the desktop's theme.
    RzURLLabel1 =
        NamedLabel("RzURLLabel1",
                   QStringLiteral("<a href=\"%1\" style=\"color: %2\">%1</a>")
                       .arg(homepage.toHtmlEscaped(), palette().color(QPalette::Link).name()),
                   this);
    // Rich text makes the anchor a link, and with external links opened Qt follows a click itself,
    // so no signal needs handling.
    RzURLLabel1->setTextFormat(Qt::RichText);
    RzURLLabel1->setOpenExternalLinks(true);
    RzURLLabel1->adjustSize();

    B_ok = new QPushButton(this);
    B_ok->setObjectName(QStringLiteral("B_ok"));
    PlaceWidget(*B_ok, AboutWindowPlaces(), "B_ok");
    connect(B_ok, &QPushButton::clicked, this, &TfrmAbout::B_okClick);

    // 358 x 261 with a typical frame and title bar.
    setFixedSize(kAboutClientSize.Width, kAboutClientSize.Height);
    DrawFromWindowPalette(*this);
    // Texts come last, because ApplyTexts dereferences widgets that must all exist by then.
    ApplyTexts();
}

QString TfrmAbout::Tr(const char* original) {
    return QString::fromUtf8(platform::Translate(original));
}

// Every text of the window in the current language: at start and when it changes.
void TfrmAbout::ApplyTexts() {
    setWindowTitle(Tr(kAboutTitle));
    Image1->setAccessibleName(Tr(kPictureName));
    RzLabel2->setText(Tr(kVersionCaption));
    // Resized after each text change, since PlaceLabel sized these labels for empty text at
    // creation.
    RzLabel2->adjustSize();
    RzLabel7->setText(Tr(kWebsiteCaption));
    RzLabel7->adjustSize();
    RzURLLabel1->setAccessibleDescription(Tr(kWebsiteDescription));
    B_ok->setText(Tr(kOkCaption));
}

void TfrmAbout::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        ApplyTexts();
    }
}

void TfrmAbout::showEvent(QShowEvent* event) {
    // The version is set before the base handler runs, so it is in place when the dialog appears.
    FormShow();
    QDialog::showEvent(event);
}

// The version is read from the running executable's own file each time.
void TfrmAbout::FormShow() {
    platform::VersionInfo RzVersionInfo1;
    RzVersionInfo1.FilePath = platform::OwnExecutablePath();
    L_ver->setText(QString::fromStdString(RzVersionInfo1.StringValue("FileVersion")));
}

void TfrmAbout::B_okClick() {
    // The dialog is only hidden, so the same object and its widgets serve the next showing.
    hide();
}
