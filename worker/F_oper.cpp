#include "worker/F_oper.h"

#include <cmath>
#include <cstdio>
#include <set>

#include "platform/Clock.h"
#include "platform/File.h"

std::string ResultText(const std::string& summary, double seconds) {
    char elapsed[64];
    std::snprintf(elapsed, sizeof elapsed, " ---耗时 %.3lf 秒", std::fabs(seconds));
    return summary + elapsed;
}

void RunBatch(BatchHost& host, const std::atomic<bool>& stop) {
    GUARD_FILE job;
    job.StopRequest = &stop;
    // Known before any file is processed, so no result replaces a file still to come.
    std::set<platform::FileId> batchFiles;
    std::size_t identified = 0;
    job.BatchFiles = &batchFiles;
    const std::size_t total = host.ItemCount();
    std::size_t done = 0;
    host.SetBatchProgress(done, total);
    for (std::size_t i = 0; !stop.load() && i < host.ItemCount(); ++i) {
        for (; identified < host.ItemCount(); ++identified) {
            if (const auto id = platform::IdentityOf(host.ItemPath(identified))) {
                batchFiles.insert(*id);
            }
        }
        host.ItemStarted(i);
        job.FileName = host.ItemPath(i);
        const BatchSettings settings = host.Settings();
        job.Grade = settings.Grade;
        job.Replace = settings.Replace;
        job.UsePassword = settings.UsePassword ? 1 : 0;
        job.Password = settings.UsePassword ? settings.Password : std::string();

        const double start = platform::monotonic_seconds();
        if (host.ItemOperation(i) == BatchOperation::Encrypt) {
            job.Operation = OP_ENCRYPT;
            job.EncryptFile();
        } else {
            job.Operation = OP_DECRYPT;
            job.DecryptFile();
        }
        const double end = platform::monotonic_seconds();

        host.SetBatchProgress(++done, total);
        host.ItemFinished(i, ItemResult{job.End, job.Summary, end - start});
        host.AfterFile();
    }
}
