// The `result` codes of --json: the same in every language, and never changed
// once published, since scripts compare them.
#pragma once

#include "engine/HeadCheck.h"
#include "worker/BatchLoop.h"

namespace cli {

// A file of a batch that a stop request kept from starting.
inline constexpr char kNotStarted[] = "not_started";

// "done", "stopped" or the kind of refusal ("not_protected", "exists", ...).
const char* ResultCode(const ItemResult& result);

// "protected", "wrong_password" or what the file is instead ("not_protected",
// "bad_grade", "missing", ...).
const char* CheckCode(const HeadCheck& check);

}  // namespace cli
