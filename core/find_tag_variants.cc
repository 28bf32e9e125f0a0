// The tag search variants built for the target, best first. The x86
// variants are those whose source files core/CMakeLists.txt compiles for
// x86 targets alone; the portable one needs no feature and closes the
// list.
#include "core/find_tag_variants.h"

#include "core/find_tag_searches.h"

namespace tobrisk {

std::span<const FindTagVariant> FindTagVariants() {
  static constexpr FindTagVariant kVariants[] = {
#if defined(__x86_64__) || defined(__i386__)
    {"avx2",
     [] {
       __builtin_cpu_init();
       return __builtin_cpu_supports("avx2") != 0;
     },
     &FindTagAvx2},
    {"sse2",
     [] {
       __builtin_cpu_init();
       return __builtin_cpu_supports("sse2") != 0;
     },
     &FindTagSse2},
#endif
    {"portable", [] { return true; }, &FindTagPortable},
  };
  return kVariants;
}

}  // namespace tobrisk
