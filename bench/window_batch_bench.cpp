// How the window keeps up during a batch: the main window (offscreen) encrypts
// one large file while a 10 ms timer measures how late the event loop answers.
//   window_batch_bench [SIZE_MIB]   (default 512)
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "log/Log.h"
#include "ui/qt/Main.h"

int main(int argc, char** argv) {
    // The platform is chosen when QApplication is constructed, so this must be set before it; the
    // window then needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const long sizeMib = argc > 1 ? std::stol(argv[1]) : 512;

    // QTemporaryDir removes the folder and everything in it when it is destroyed.
    QTemporaryDir dir(QStringLiteral("/var/tmp/quorvel-window-bench.XXXXXX"));
    const std::string path = dir.filePath(QStringLiteral("source.bin")).toStdString();
    {
        std::ofstream out(path, std::ios::binary);
        // The fixed seed makes every run write identical pseudo-random bytes.
        std::mt19937_64 random(1);
        // 1 << 17 64-bit words is 1 MiB, exactly the 1 << 20 bytes written per pass, so sizeMib
        // passes make a file of sizeMib MiB.
        std::vector<std::uint64_t> block(1 << 17);
        for (long written = 0; written < sizeMib; ++written) {
            for (auto& word : block) {
                word = random();
            }
            out.write(reinterpret_cast<const char*>(block.data()), 1 << 20);
        }
    }
    std::string error;
    // The trace log is kept inside the temporary folder; an open error is left in `error` and
    // ignored.
    TraceLog.Open(dir.filePath(QStringLiteral("trace.log")).toStdString(), error);

    TfrmMain window({"ENCRYPT", path});
    window.show();

    std::vector<qint64> lateness;
    QElapsedTimer clock;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    // Each tick records how far, in microseconds, it fell behind 10 ms since the previous tick.
    // For example, a gap of 12.3 ms gives 2300, and an early tick gives a negative value. The
    // first tick only starts the clock.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (clock.isValid()) {
            lateness.push_back(clock.nsecsElapsed() / 1000 - 10000);
        }
        clock.restart();
    });
    tick.start(10);

    QElapsedTimer batch;
    batch.start();
    // Clicking the button named b_start starts the batch. The loop then pumps events, waiting at
    // most 50 ms at a time, until the window reports that the batch has ended.
    window.findChild<QPushButton*>(QStringLiteral("b_start"))->click();
    while (window.BatchRunning()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    const double seconds = static_cast<double>(batch.nsecsElapsed()) / 1e9;
    tick.stop();

    // The percentile takes index p × (n − 1), truncated, from the sorted list. For example, with
    // 201 ticks, p = 0.99 picks index 198. An empty list gives 0.
    std::sort(lateness.begin(), lateness.end());
    const auto percentile = [&](double p) {
        return lateness.empty() ? 0
                                : lateness[static_cast<std::size_t>(
                                      p * static_cast<double>(lateness.size() - 1))];
    };
    std::printf("window batch, %ld MiB file: %.2f s including the 200 ms pause after the file\n",
                sizeMib, seconds);
    std::printf(
        "event loop during the batch: 10 ms timer late by median %lld us, 99th %lld us, "
        "worst %lld us (%zu ticks)\n",
        static_cast<long long>(percentile(0.5)), static_cast<long long>(percentile(0.99)),
        static_cast<long long>(lateness.empty() ? 0 : lateness.back()), lateness.size());
    return 0;
}
