// FindTag, through the first variant of the search that the processor runs.
#include "core/find_tag.h"

#include "core/find_tag_variants.h"

namespace tobrisk {

const FindTagVariant& ChooseFindTagVariant(std::span<const FindTagVariant> variants) {
  for (const FindTagVariant& variant : variants) {
    if (variant.runs_here()) return variant;
  }
  return variants.back();
}

const FindTagVariant& ChosenFindTagVariant() {
  static const FindTagVariant& chosen = ChooseFindTagVariant(FindTagVariants());
  return chosen;
}

std::size_t FindTag(const std::uint8_t* data, std::size_t count) {
  return ChosenFindTagVariant().find(data, count);
}

}  // namespace tobrisk
