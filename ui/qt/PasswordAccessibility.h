// Screen readers hear that a password field changed, never what was typed: the
// text of its change events is masked, as the field itself shows it.
#pragma once

#include <memory>

class QAccessibleEvent;

// Puts the mask in front of whatever receives accessibility events now. Calling
// it again (after a test put its own receiver in) puts it in front once more.
void MaskPasswordTextForAccessibility();

// The event as it may leave the program: for a text change of a password field a
// copy with every character a "*", otherwise nothing (the event goes as it is).
std::unique_ptr<QAccessibleEvent> MaskedPasswordEvent(const QAccessibleEvent& event);
