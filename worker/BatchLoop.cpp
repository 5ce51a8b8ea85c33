/*
 * Runs the file job over the host's items one at a time. RunBatch learns the identities of newly
 * added items, then fills the single reused GUARD_FILE for each item through StartItem and times
 * it. It reports each start, result and progress step back to the host. Count, path, operation and
 * settings are asked of the host for every file. ResultOf copies the job's outcome into an
 * ItemResult, and ResultText formats a summary with its duration.
 */
#include "worker/BatchLoop.h"

#include <new>
#include <optional>
#include <utility>

#include "platform/Clock.h"
#include "platform/DecimalText.h"
#include "platform/File.h"
#include "platform/Translate.h"

// Always a decimal point, whatever the locale: scripts read these lines.
std::string ResultText(const std::string& summary, double seconds) {
    // The summary comes first, then the translated time suffix with the seconds given to 3 digits
    // of precision.
    return summary + platform::FormatText(platform::Translate(" ---耗时 %s 秒"),
                                          {platform::DecimalText(seconds, 3)});
}

ItemResult ResultOf(const GUARD_FILE& job, double seconds) {
    std::optional<std::string> trashed;
    // An empty TrashedTo means nothing was moved to the trash, so Trashed stays unset rather than
    // holding an empty path.
    if (!job.TrashedTo().empty()) {
        trashed = job.TrashedTo();
    }
    return ItemResult{job.End,         job.Summary,        seconds,           job.Reason,
                      job.FinalName(), job.SummaryMessage, std::move(trashed)};
}

void BatchFileSet::Learn(BatchHost& host) {
    // learnt_ counts the items already taken in, so each call reads only paths added since. A path
    // with no identity is skipped, and the set ignores duplicate identities.
    for (; learnt_ < host.ItemCount(); ++learnt_) {
        if (const auto id = platform::IdentityOf(host.ItemPath(learnt_))) {
            ids_.insert(*id);
        }
    }
}

void StartItem(GUARD_FILE& job, BatchHost& host, std::size_t index, const std::atomic<bool>& stop,
               const BatchFileSet& batchFiles) {
    // The job turns its own failed allocations into its failure; this catches those
    // of filling it in.
    try {
        // The job keeps pointers to the stop flag and to the batch's identity set, not copies, so
        // a stop raised mid-file reaches it; both outlive this call.
        job.StopRequest = &stop;
        job.BatchFiles = &batchFiles.Ids();
        job.OutputFile = host.OutputFile();
        job.ProgressWindow = host.ProgressTarget();
        job.FileName = host.ItemPath(index);
        const BatchSettings settings = host.Settings();
        job.Grade = settings.Grade;
        job.Replace = settings.Replace;
        job.UsePassword = settings.UsePassword ? 1 : 0;
        // Without UsePassword the password is not passed at all, so a password left in the
        // settings never reaches the job.
        job.Password = settings.UsePassword ? settings.Password : nullptr;
        if (host.ItemOperation(index) == BatchOperation::Encrypt) {
            job.Operation = OP_ENCRYPT;
            job.EncryptFile();
        } else {
            job.Operation = OP_DECRYPT;
            job.DecryptFile();
        }
    } catch (const std::bad_alloc&) {
        // A failed allocation while filling in becomes the job's own out-of-memory outcome, so
        // ResultOf still reports this item and the loop goes on.
        job.OutOfMemory();
    }
}

void RunBatch(BatchHost& host, const std::atomic<bool>& stop) {
    // One job object serves every item; StartItem sets its inputs afresh each time.
    GUARD_FILE job;
    BatchFileSet batchFiles;
    // total is read once at the start, while the loop condition rereads the count before every
    // file.
    const std::size_t total = host.ItemCount();
    std::size_t done = 0;
    host.SetBatchProgress(done, total);
    // stop is checked before each file, so once raised no further file starts; a file already
    // running is stopped inside the job.
    for (std::size_t i = 0; !stop.load() && i < host.ItemCount(); ++i) {
        // Learning before each start lets the job see the identities of every item listed so far,
        // including those added during the batch.
        batchFiles.Learn(host);
        host.ItemStarted(i);
        const double start = platform::MonotonicSeconds();
        StartItem(job, host, i, stop, batchFiles);
        // A monotonic clock keeps a change of the wall clock from skewing the duration. The result
        // is taken before AfterFile's pause, so the pause is not counted.
        const double end = platform::MonotonicSeconds();

        host.SetBatchProgress(++done, total);
        host.ItemFinished(i, ResultOf(job, end - start));
        host.AfterFile();
    }
}
