/*
 * Rewrites accessibility events from password fields so assistive tools receive asterisks instead
 * of typed characters. MaskPasswordTextForAccessibility installs MaskPasswords as Qt's update
 * handler and keeps the previous handler in passedOn. Each event then goes through
 * MaskedPasswordEvent, and PassOn sends either the masked copy or the untouched original to that
 * previous handler.
 */
#include "ui/qt/PasswordAccessibility.h"

#include <QAccessible>
#include <QLineEdit>

namespace {

// What received the events before the mask; null for the platform's own bridge.
QAccessible::UpdateHandler passedOn = nullptr;

bool IsPasswordField(const QObject* object) {
    const auto* field = qobject_cast<const QLineEdit*>(object);
    // NoEcho and PasswordEchoOnEdit count as password fields too, not only Password.
    return field != nullptr && field->echoMode() != QLineEdit::Normal;
}

QString Masked(const QString& text) {
    // One '*' per character keeps the event's positions and lengths matching the field: "abc"
    // becomes "***".
    return QString(text.size(), QLatin1Char('*'));
}

void MaskPasswords(QAccessibleEvent* event);

// Qt has no public way to hand an event to the platform's bridge, so the mask
// steps aside for the one event.
void PassOn(QAccessibleEvent* event) {
    QAccessible::installUpdateHandler(passedOn);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(MaskPasswords);
}

void MaskPasswords(QAccessibleEvent* event) {
    if (const std::unique_ptr<QAccessibleEvent> masked = MaskedPasswordEvent(*event)) {
        PassOn(masked.get());
    } else {
        PassOn(event);
    }
}

}  // namespace

std::unique_ptr<QAccessibleEvent> MaskedPasswordEvent(const QAccessibleEvent& event) {
    if (!IsPasswordField(event.object())) {
        // Null tells MaskPasswords to pass the original on; only insert, remove and update text
        // events are rebuilt.
        return nullptr;
    }
    switch (event.type()) {
        case QAccessible::TextInserted: {
            const auto& inserted = static_cast<const QAccessibleTextInsertEvent&>(event);
            return std::make_unique<QAccessibleTextInsertEvent>(
                event.object(), inserted.changePosition(), Masked(inserted.textInserted()));
        }
        case QAccessible::TextRemoved: {
            const auto& removed = static_cast<const QAccessibleTextRemoveEvent&>(event);
            return std::make_unique<QAccessibleTextRemoveEvent>(
                event.object(), removed.changePosition(), Masked(removed.textRemoved()));
        }
        case QAccessible::TextUpdated: {
            const auto& updated = static_cast<const QAccessibleTextUpdateEvent&>(event);
            return std::make_unique<QAccessibleTextUpdateEvent>(
                event.object(), updated.changePosition(), Masked(updated.textRemoved()),
                Masked(updated.textInserted()));
        }
        default:
            return nullptr;
    }
}

void MaskPasswordTextForAccessibility() {
    const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(MaskPasswords);
    // A second call would otherwise store MaskPasswords in passedOn, and PassOn would re-enter the
    // mask endlessly.
    if (before != MaskPasswords) {
        passedOn = before;
    }
}
