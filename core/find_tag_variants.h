// The implementations of the tag search that the build made for the
// target: FindTag chooses among them, and the tests and the benchmark run
// each of them. core/find_tag_variants.cc lists them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tobrisk {

struct FindTagVariant {
  const char* name;  // "avx2", "sse2", "portable"
  // Whether this processor has the instructions the variant uses.
  bool (*runs_here)();
  // FindTag as this variant does it.
  std::size_t (*find)(const std::uint8_t* data, std::size_t count);
};

// Every variant built for the target, best first. The last one, the
// portable search, runs on every processor.
std::span<const FindTagVariant> FindTagVariants();

// The variant FindTag uses: the first on the list that runs here, chosen
// once, before the first search.
const FindTagVariant& ChosenFindTagVariant();

// The first of `variants` whose instructions this processor has; the last
// when no other does, since it runs on every processor.
const FindTagVariant& ChooseFindTagVariant(std::span<const FindTagVariant> variants);

}  // namespace tobrisk
