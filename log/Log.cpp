/*
 * Writes timestamped three-line entries (header, message, rule) to a file under a mutex. The file
 * is either opened at once with Open, or chosen later with OpenOnFirstEntry, whose names wait in
 * waiting_ until the first entry that passes the level filter opens one of them. Open,
 * OpenOnFirstEntry, WriteLog and IsLogFile each take lock_ around the shared file, name, identity
 * and waiting list. Until a file opens, entries are dropped and WriteLog returns 0.
 */
#include "log/Log.h"

#include <algorithm>
#include <cerrno>

#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/Folder.h"
#include "platform/Path.h"
#include "platform/Printable.h"

// Level 1 keeps types 0 (ERROR) and 1 (INFO) and drops 2 (DEBUG); nothing is open until Open or
// OpenOnFirstEntry is called.
KALD_LOG TraceLog(1);

namespace {

// Any other type gets an empty label, yet is still written when it is at or below the level (a
// negative type, say).
const char* LabelOf(int type) {
    switch (type) {
        case 0:
            return "ERROR";
        case 1:
            return "INFO";
        case 2:
            return "DEBUG";
        default:
            return "";
    }
}

const std::string kRule(72, '-');

}  // namespace

KALD_LOG::KALD_LOG(int level) : level_(level) {}

// Unlike Open's bool result, a failure here throws, carrying Open's error text.
KALD_LOG::KALD_LOG(int level, const std::string& fileName) : level_(level) {
    std::string error;
    if (!Open(fileName, error)) {
        throw LogOpenError(error);
    }
}

KALD_LOG::~KALD_LOG() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

bool LogIsNotARegularFile(int error) {
    return error == ELOOP || error == EINVAL;
}

bool KALD_LOG::Open(const std::string& fileName, std::string& error) {
    std::FILE* file = platform::OpenForAppending(fileName);
    if (file == nullptr) {
        // errno is saved at once, since building the message may change it, and restored before
        // returning.
        const int reason = errno;
        const std::string why = LogIsNotARegularFile(reason) ? "it is a link, or not a regular file"
                                                             : platform::ErrorText(reason);
        error = "error to create log file " + fileName + ": " + why;
        errno = reason;
        return false;
    }
    // Only the swap is locked, so a concurrent WriteLog sees either the old file or the new one.
    const std::lock_guard guard(lock_);
    if (file_ != nullptr) {
        std::fclose(file_);
    }
    file_ = file;
    fileName_ = fileName;
    identity_ = platform::IdentityOfDescriptor(fileno(file));
    // Cancels an earlier OpenOnFirstEntry, so no later entry opens a deferred name.
    waiting_.clear();
    return true;
}

void KALD_LOG::OpenOnFirstEntry(const std::string& fileName, const std::string& fallback) {
    const std::lock_guard guard(lock_);
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    // With no identity, IsLogFile matches only the waiting names until one opens.
    identity_.reset();
    fileName_.clear();
    waiting_ = {fileName};
    if (!fallback.empty()) {
        waiting_.push_back(fallback);
    }
}

void KALD_LOG::OpenWaitingFile() {
    // The main name is tried before the fallback. If neither opens, waiting_ stays as it is and
    // the next entry tries both again.
    for (std::size_t i = 0; i < waiting_.size(); ++i) {
        const std::string& name = waiting_[i];
        // The fallback's folder is the program's own, made when first needed.
        if (i > 0) {
            platform::MakeFolders(platform::DirectoryOf(name));
        }
        if (std::FILE* file = platform::OpenForAppending(name); file != nullptr) {
            file_ = file;
            fileName_ = name;
            identity_ = platform::IdentityOfDescriptor(fileno(file));
            waiting_.clear();
            return;
        }
    }
}

int KALD_LOG::WriteLog(int type, const std::string& message) {
    // Filtered before locking: with level 1, type 2 returns 0 at once.
    if (type > level_ || message.empty()) {
        return 0;
    }
    const std::string head =
        "[ " + platform::LocalDateTimeText() + "  " + LabelOf(type) + "  Message ] ";
    // Names in the message are shown as on standard output: one line, whatever bytes they hold.
    const std::string line = platform::Printable(message);
    const std::lock_guard guard(lock_);
    if (file_ == nullptr) {
        // Runs under lock_, as OpenWaitingFile requires.
        OpenWaitingFile();
    }
    // Nothing waiting or nothing opened: the entry is dropped.
    if (file_ == nullptr) {
        return 0;
    }
    // Write errors are ignored: the log must never stop the work it records.
    const int written =
        std::fprintf(file_, "%s\n%s\n%s\n", head.c_str(), line.c_str(), kRule.c_str());
    std::fflush(file_);
    // A negative fprintf result becomes 0, so callers only ever see a byte count.
    return written < 0 ? 0 : written;
}

bool KALD_LOG::IsLogFile(const platform::FileId& file) {
    const std::lock_guard guard(lock_);
    // Before its first entry the log is whichever of its files exists already.
    return identity_ == file ||
           std::any_of(waiting_.begin(), waiting_.end(), [&file](const std::string& name) {
               // A missing name gives no identity, so it never matches.
               return platform::IdentityOf(name) == file;
           });
}
