/*
 * Gives a top-level window a title bar with system menu, minimise and close buttons but no
 * maximise, a fixed beige background and 12-pixel text.
 */
#include "ui/WindowLook.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QWidget>

void ApplyWindowLook(QWidget& window) {
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint);
    QPalette colours = window.palette();
    colours.setColor(QPalette::Window, QColor(214, 213, 192));
    window.setPalette(colours);
    QFont text = window.font();
    text.setPixelSize(12);
    window.setFont(text);
}
