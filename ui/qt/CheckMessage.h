// The message `quorvel --check` shows in place of the window.
#pragma once

#include <QMessageBox>
#include <memory>

#include "windowlogic/CheckReport.h"

// The report in a message box named "checkReport"; a warning when a file is not
// a protected file.
std::unique_ptr<QMessageBox> NewCheckMessage(const CheckReport& report);
