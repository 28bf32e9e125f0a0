// FindTag, through the first variant of the search that the processor runs.
#include "core/find_tag.h"

#include "core/find_tag_variants.h"

namespace tobrisk {
namespace {

const FindTagVariant& Choose() {
  const std::span<const FindTagVariant> variants = FindTagVariants();
  for (const FindTagVariant& variant : variants) {
    if (variant.runs_here()) return variant;
  }
  return variants.back();
}

}  // namespace

const FindTagVariant& ChosenFindTagVariant() {
  static const FindTagVariant& chosen = Choose();
  return chosen;
}

std::size_t FindTag(const std::uint8_t* data, std::size_t count) {
  return ChosenFindTagVariant().find(data, count);
}

}  // namespace tobrisk
