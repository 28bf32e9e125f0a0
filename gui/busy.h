#pragma once

#include <cstdint>

namespace tobrisk {

// -1 (all bits set) while a file is being processed, 0 otherwise. Set and
// cleared by WindowSink, read by the close guard. A single flag, not a
// count of runs.
extern std::int32_t Busy;

}  // namespace tobrisk
