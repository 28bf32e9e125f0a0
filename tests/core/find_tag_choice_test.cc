// The choice of the tag search among variants, over tables made here: a
// variant whose instructions the processor lacks must never be taken, as
// it would end the program with an illegal instruction.
#include <gtest/gtest.h>

#include "core/find_tag_variants.h"

namespace tobrisk {
namespace {

bool Runs() { return true; }
bool DoesNotRun() { return false; }
std::size_t Search(const std::uint8_t*, std::size_t count) { return count; }

TEST(FindTagChoice, TakesTheFirstVariantThatRunsHere) {
  const FindTagVariant table[] = {
      {"wide", &DoesNotRun, &Search}, {"narrow", &Runs, &Search}, {"portable", &Runs, &Search}};
  EXPECT_EQ(&ChooseFindTagVariant(table), &table[1]);
}

TEST(FindTagChoice, FindTagUsesAVariantThatRunsHere) {
  EXPECT_TRUE(ChosenFindTagVariant().runs_here()) << ChosenFindTagVariant().name;
}

}  // namespace
}  // namespace tobrisk
