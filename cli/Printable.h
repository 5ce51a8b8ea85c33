// The escaping every name gets before it is shown; it lives in the platform layer
// because the trace log uses it too.
#pragma once

#include "platform/Printable.h"

namespace cli {

using platform::Printable;
using platform::Quoted;

}  // namespace cli
