// What both windows share: the frame without a maximise button, the background
// colour with a palette of its own, and the text size the designed geometry is
// laid out for.
#pragma once

class QColor;
class QPalette;
class QWidget;

void ApplyWindowLook(QWidget& window);

// A style with dark colours of its own (Adwaita-Dark, say) paints buttons and boxes
// in them whatever the palette holds; with one, the window and the controls it holds
// now are drawn by Fusion, which paints from the palette. Called once they are built.
void DrawFromWindowPalette(QWidget& window);

// The text of a list item that did not end in 完成: dark red, at least 4.5:1 on
// the list's rows.
QColor FailedTextColour();

// Light colours that belong to the fixed beige background, whatever the desktop's
// theme: every text stands out at least 4.5:1 from what it is drawn on.
QPalette WindowPalette();
