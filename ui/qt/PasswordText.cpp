/*
 * Converts the text to UTF-8, copies it into a Secret and wipes the temporary UTF-8 buffer before
 * returning.
 */
#include "ui/qt/PasswordText.h"

#include <QByteArray>

#include <string>

platform::Secret PasswordText(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    platform::Secret secret(std::string(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    platform::Wipe(utf8.data(), static_cast<std::size_t>(utf8.size()));
    return secret;
}
