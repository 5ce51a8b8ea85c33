// What both windows share: the frame without a maximise button, the background
// colour and the text size the designed geometry is laid out for.
#pragma once

class QWidget;

void ApplyWindowLook(QWidget& window);
