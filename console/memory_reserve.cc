#include "console/memory_reserve.h"

#include <cstdlib>
#include <new>

namespace tobrisk {
namespace {

// More than the runtime's emergency pool (about 73 KiB with a 64-bit
// libstdc++), so that a reserve that can be had shows that the pool could
// be had as well; and below the size from which the C library maps blocks
// of their own (128 KiB), so that once released it stays in the heap for
// the next small allocation, the exception object.
constexpr std::size_t kReserveSize = std::size_t{96} * 1024;

void* reserve = nullptr;

void ReleaseReserveAndFail() {
  std::set_new_handler(nullptr);
  std::free(reserve);
  reserve = nullptr;
  throw std::bad_alloc();
}

}  // namespace

bool HoldMemoryReserve() {
  reserve = std::malloc(kReserveSize);
  if (reserve == nullptr) return false;
  std::set_new_handler(ReleaseReserveAndFail);
  return true;
}

}  // namespace tobrisk
