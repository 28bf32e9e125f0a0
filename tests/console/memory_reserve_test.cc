#include "console/memory_reserve.h"

#include <gtest/gtest.h>

#include <new>

namespace tobrisk {
namespace {

// A failed allocation calls the new-handler: the reserve's handler gives
// the reserve back and raises the failure, once; a second failure finds
// no handler and fails at once, rather than calling a handler that has
// nothing left to give.
TEST(MemoryReserve, FailedAllocationGivesTheReserveBackAndRaises) {
  ASSERT_TRUE(HoldMemoryReserve());
  const std::new_handler handler = std::get_new_handler();
  ASSERT_NE(handler, nullptr);
  EXPECT_THROW(handler(), std::bad_alloc);
  EXPECT_EQ(std::get_new_handler(), nullptr);
}

}  // namespace
}  // namespace tobrisk
