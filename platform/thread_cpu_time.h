// The CPU time the calling thread has spent, in the system and in the
// program, for comparing the costs of two ways of doing the same work.
#pragma once

#include <cstdint>

namespace tobrisk {

// Grows with the thread's CPU time, in a unit of the platform's (POSIX:
// nanoseconds; Windows: processor cycles); 0 where the system cannot tell.
std::int64_t ThreadCpuTime();

}  // namespace tobrisk
