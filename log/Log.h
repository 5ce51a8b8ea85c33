// The trace log: timestamped three-line entries appended to a text file.
#pragma once

#include <cstdio>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/File.h"

// Raised when the log file cannot be opened; what() reads
// "error to create log file " followed by the path and the system's reason.
class LogOpenError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Whether a log file failed to open because it is a link or not a regular file,
// which the log refuses, rather than for a reason of the system's.
bool LogIsNotARegularFile(int error);

class KALD_LOG {
  public:
    // A log with nothing open yet: entries go nowhere until Open succeeds.
    explicit KALD_LOG(int level);
    // Opens `fileName` for appending, or raises LogOpenError.
    KALD_LOG(int level, const std::string& fileName);
    KALD_LOG(const KALD_LOG&) = delete;
    KALD_LOG& operator=(const KALD_LOG&) = delete;
    ~KALD_LOG();

    // Opens (creating when missing) `fileName` for appending, closing a file
    // opened before. On failure the log stays as it was, `error` says why and errno
    // keeps the system's reason, for callers that word the failure their own way.
    bool Open(const std::string& fileName, std::string& error);

    // Opens nothing yet: the first entry creates `fileName` or, when it cannot be
    // opened then, `fallback` (its folders made as needed), so a run with nothing
    // to record leaves no file behind. A file opened before is closed.
    void OpenOnFirstEntry(const std::string& fileName, const std::string& fallback);

    // Writes one entry when type <= level and message is not empty; returns the
    // number of bytes written.
    int WriteLog(int type, const std::string& message);

    // True when `file` is the log's own file, so no job ever reads or replaces it.
    bool IsLogFile(const platform::FileId& file);

  private:
    // Under lock_: the first of the waiting names that opens.
    void OpenWaitingFile();

    int level_;
    std::string fileName_;
    std::optional<platform::FileId> identity_;
    std::FILE* file_ = nullptr;
    // OpenOnFirstEntry's names, in the order tried, until one is open.
    std::vector<std::string> waiting_;
    std::mutex lock_;
};

// The trace log's name: each program opens it in the current directory unless
// its user chose another path.
inline constexpr char kTraceLogName[] = "trace.log";

// The program's one log, level 1, opened first thing at start-up; the windows
// only once there is something to record.
extern KALD_LOG TraceLog;
