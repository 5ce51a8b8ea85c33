// What the file job's stages share to refuse or fail a file: the system's reason
// after a text, and the kind of failure an errno value is. The job's own stage
// files only (FileJob*.cpp).
#pragma once

#include <string>

#include "engine/Encrypt_file.h"
#include "platform/UserMessage.h"

namespace file_job {

// `text` followed by the system's words for `error`, for the trace log.
std::string WithReason(const std::string& text, int error);
// The same for the user, the system's reason as it gave it.
platform::UserMessage WithReason(const platform::UserMessage& text, int error);
// A full disk and a file too large for the file system, told apart from other failures.
Refusal FailureOf(int error);

}  // namespace file_job
