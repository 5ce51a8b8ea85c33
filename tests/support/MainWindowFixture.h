// What the main window's tests share: a scratch folder, the window opened with a
// command line, its controls found by name and its list read back.
#pragma once

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "log/Log.h"
#include "tests/support/TestSupport.h"
#include "ui/qt/Main.h"

namespace testing_support {

inline constexpr int kBatchTimeoutMs = 20000;

struct ListRow {
    QString path, operation, status;
};

class MainWindowFixture {
  protected:
    QTemporaryDir logDir_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TfrmMain> window_;

    // For initTestCase, init and cleanup.
    void OpenTraceLog() {
        QVERIFY(logDir_.isValid());
        std::string error;
        QVERIFY(TraceLog.Open(logDir_.filePath("trace.log").toStdString(), error));
        // An older result in the way goes to this trash, never to the user's.
        qputenv("XDG_DATA_HOME", logDir_.filePath("data").toUtf8());
    }
    void MakeScratchDir() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }
    void CloseWindowAndDir() {
        window_.reset();
        dir_.reset();
    }

    std::string Path(const char* name) const { return dir_->filePath(name).toStdString(); }

    // "big.bin", large and sparse, so a batch is still in its first file when the
    // test acts; its size is kBigSize.
    static constexpr qint64 kBigSize = qint64{3} << 30;
    std::string BigSparseFile() const {
        const std::string big = Path("big.bin");
        QFile file(QString::fromStdString(big));
        if (!file.open(QIODevice::WriteOnly) || !file.resize(kBigSize)) {
            qFatal("cannot make %s", big.c_str());
        }
        return big;
    }

    TfrmMain& Open(std::vector<std::string> commandLine = {}) {
        window_ = std::make_unique<TfrmMain>(std::move(commandLine));
        window_->show();
        return *window_;
    }
    template <typename Widget>
    Widget* Control(const char* name) const {
        auto* widget = window_->findChild<Widget*>(QString::fromLatin1(name));
        if (widget == nullptr) {
            qFatal("no control named %s", name);
        }
        return widget;
    }
    QTreeWidget* List() const { return Control<QTreeWidget>("L_filelist"); }
    std::vector<ListRow> Rows() const {
        std::vector<ListRow> rows;
        for (int i = 0; i < List()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = List()->topLevelItem(i);
            rows.push_back({item->text(0), item->text(1), item->text(2)});
        }
        return rows;
    }
    void StartBatchAndWait() {
        Control<QPushButton>("b_start")->click();
        QVERIFY(!Control<QPushButton>("b_start")->isEnabled());
        QVERIFY(!Control<QPushButton>("b_chose")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!window_->BatchRunning(), kBatchTimeoutMs);
        QVERIFY(Control<QPushButton>("b_start")->isEnabled());
        QVERIFY(Control<QPushButton>("b_chose")->isEnabled());
    }
    // The summary of a status text that ends in its time; empty when it does not.
    static QString SummaryOf(const QString& status) {
        return QString::fromStdString(ResultSummary(status.toStdString()).value_or(""));
    }
};

}  // namespace testing_support
