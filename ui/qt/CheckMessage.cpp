#include "ui/qt/CheckMessage.h"

#include "windowlogic/WindowTexts.h"

std::unique_ptr<QMessageBox> NewCheckMessage(const CheckReport& report) {
    auto box = std::make_unique<QMessageBox>(
        report.AllProtected ? QMessageBox::Information : QMessageBox::Warning,
        QString::fromUtf8(kWindowTitle), QString::fromStdString(report.Text), QMessageBox::Ok);
    box->setObjectName(QStringLiteral("checkReport"));
    // Names are shown as they are, never read as markup.
    box->setTextFormat(Qt::PlainText);
    return box;
}
