#include "ui/PartsProgressBar.h"

#include <algorithm>

namespace {
// Fine enough for a bar a few hundred pixels wide.
constexpr int kSteps = 10000;
}  // namespace

PartsProgressBar::PartsProgressBar(QWidget* parent) : QProgressBar(parent) {
    // A range of 0..0 would turn the bar into a busy indicator; 0 of 0 shows empty.
    setRange(0, kSteps);
    Show();
}

void PartsProgressBar::SetTotalParts(qint64 total) {
    total_ = std::max<qint64>(total, 0);
    Show();
}

void PartsProgressBar::SetPartsComplete(qint64 complete) {
    complete_ = std::max<qint64>(complete, 0);
    Show();
}

void PartsProgressBar::Show() {
    emit PartsChanged(complete_, total_);
    if (total_ == 0) {
        setValue(0);
        return;
    }
    const qint64 done = std::min(complete_, total_);
    // In floating point: bytes times steps can overflow 64 bits.
    setValue(static_cast<int>(static_cast<double>(done) / static_cast<double>(total_) * kSteps));
}
