// A progress bar counted in parts complete of total parts, with 64-bit counts:
// the per-file bar counts bytes, which a plain int range cannot hold past 2 GiB.
#pragma once

#include <QProgressBar>

class PartsProgressBar : public QProgressBar {
    Q_OBJECT

  public:
    explicit PartsProgressBar(QWidget* parent = nullptr);

    void SetTotalParts(qint64 total);
    void SetPartsComplete(qint64 complete);
    qint64 TotalParts() const { return total_; }
    qint64 PartsComplete() const { return complete_; }

  signals:
    void PartsChanged(qint64 complete, qint64 total);

  private:
    void Show();

    qint64 total_ = 0;
    qint64 complete_ = 0;
};
