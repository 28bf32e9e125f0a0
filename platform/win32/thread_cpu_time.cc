#include "platform/thread_cpu_time.h"

#include <windows.h>

namespace tobrisk {

std::int64_t ThreadCpuTime() {
  ULONG64 cycles = 0;
  if (!QueryThreadCycleTime(GetCurrentThread(), &cycles)) return 0;
  return static_cast<std::int64_t>(cycles);
}

}  // namespace tobrisk
