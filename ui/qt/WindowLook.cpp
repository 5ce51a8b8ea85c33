/*
 * Gives a window a fixed light look whatever the desktop theme: a frame without a maximise button,
 * a beige palette with every role set, and 12-pixel text. DrawFromWindowPalette then puts Fusion
 * in place of a dark style on the window and the controls it holds, so the palette is what gets
 * drawn.
 */
#include "ui/qt/WindowLook.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

QColor FailedTextColour() {
    return {139, 0, 0};
}

QPalette WindowPalette() {
    // The constructor below takes window text, button, light, dark, mid, text, bright text, base
    // and window, in that order: black text on white fields in a beige window.
    const QColor beige(214, 213, 192);
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    // A dark theme's palette would put its light text on the beige; every role is set
    // here, so nothing of it shows through.
    QPalette colours(black, QColor(228, 227, 210), white, QColor(112, 111, 100),
                     QColor(160, 159, 144), black, white, white, beige);
    colours.setColor(QPalette::AlternateBase, QColor(244, 243, 234));
    colours.setColor(QPalette::Midlight, QColor(240, 239, 228));
    colours.setColor(QPalette::Shadow, black);
    colours.setColor(QPalette::Highlight, QColor(0, 84, 147));
    colours.setColor(QPalette::HighlightedText, white);
    colours.setColor(QPalette::Link, QColor(0, 0, 192));
    colours.setColor(QPalette::LinkVisited, QColor(96, 0, 128));
    colours.setColor(QPalette::PlaceholderText, QColor(96, 96, 96));
    colours.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
    colours.setColor(QPalette::ToolTipText, black);
    // Dimmed, yet still readable on the beige and on a disabled field.
    const QColor dimmed(112, 111, 100);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText}) {
        colours.setColor(QPalette::Disabled, role, dimmed);
    }
    colours.setColor(QPalette::Disabled, QPalette::Base, QColor(236, 235, 222));
    colours.setColor(QPalette::Disabled, QPalette::Highlight, QColor(160, 159, 144));
    return colours;
}

void ApplyWindowLook(QWidget& window) {
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint);
    window.setPalette(WindowPalette());
    QFont text = window.font();
    // Pixels, not points, to match the designed geometry.
    text.setPixelSize(12);
    window.setFont(text);
}

void DrawFromWindowPalette(QWidget& window) {
    // A standard window colour with lightness 128 or more (of 255) means a light style that
    // already paints from the palette, so nothing changes.
    if (QApplication::style()->standardPalette().color(QPalette::Window).lightness() >= 128) {
        return;
    }
    // One Fusion style serves the whole program and is owned by the application; the QPointer
    // turns null if that style is deleted, and a new one is then made.
    static QPointer<QStyle> fusion;
    if (!fusion) {
        fusion = QStyleFactory::create(QStringLiteral("Fusion"));
        fusion->setParent(QApplication::instance());
    }
    window.setStyle(fusion);
    // findChildren also reaches controls inside dialogs this window owns.
    for (QWidget* control : window.findChildren<QWidget*>()) {
        // Dialogs it owns keep the desktop's look, with the desktop's palette.
        if (control->window() == &window) {
            control->setStyle(fusion);
        }
    }
}
