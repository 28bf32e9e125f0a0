#include "platform/thread_cpu_time.h"

#include <time.h>

namespace tobrisk {

std::int64_t ThreadCpuTime() {
  struct timespec now;
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return 0;
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace tobrisk
