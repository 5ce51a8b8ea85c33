// Two progress bars on a terminal (the current file and the whole batch), fed by
// the file job's progress messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Message.h"

namespace cli {

class ProgressDisplay {
  public:
    // Receives the file job's progress messages posted to Handle(). `sizes` are the
    // files' sizes taken once at the start, 0 for a missing file.
    ProgressDisplay(int fd, std::vector<std::string> paths, std::vector<std::int64_t> sizes,
                    bool decrypting);
    ProgressDisplay(const ProgressDisplay&) = delete;
    ProgressDisplay& operator=(const ProgressDisplay&) = delete;
    // Erases the bars and stops receiving.
    ~ProgressDisplay();

    // The batch host names it the jobs' progress target.
    platform::WindowHandle Handle() const { return handle_; }

    void FileStarted(std::size_t index);
    void FileFinished(std::size_t index);
    // Removes the bars, so a result line written next has the terminal to itself;
    // the next update draws them again.
    void Erase();

  private:
    void OnMessage(unsigned message, std::int64_t wparam);
    // At most every 100 ms, so a batch of small files stays cheap.
    void Draw();
    std::string FileLine(double now, int width) const;
    std::string BatchLine(double now, int width) const;
    void Write(const std::string& text) const;

    int fd_;
    std::vector<std::string> paths_;
    std::vector<std::int64_t> sizes_;
    bool decrypting_;
    // Without it, one bar redrawn with carriage returns.
    bool movesCursor_;
    platform::WindowHandle handle_;

    std::int64_t batchTotal_ = 0;
    std::int64_t finishedBytes_ = 0;   // start-time sizes of the files finished
    std::int64_t processedBytes_ = 0;  // body bytes the job went through, for the rate
    std::size_t finishedFiles_ = 0;
    double batchStart_;

    std::size_t current_ = 0;
    bool inFile_ = false;
    std::int64_t fileTotal_ = 0;
    std::int64_t fileDone_ = 0;
    double fileStart_ = 0;

    bool drawn_ = false;
    double lastDraw_ = -1;
};

}  // namespace cli
