// Scan steps since the last progress report, for the whole process. Every
// scan step of every input adds one; only a progress report sets it back to
// zero, so an input starts with what the previous one left.
#pragma once

#include <cstdint>

namespace tobrisk {

extern std::int64_t StepCounter;

}  // namespace tobrisk
