// mapped_pass FILE: one plain AVX2 pass over a read-only mapping of FILE,
// in views of 8 MiB as the scan makes them, comparing every byte with one
// letter and nothing more: the least CPU that looking at every byte of a
// mapped file can cost, the floor the scan is measured against. Prints
// the count of 'R' bytes so that the pass cannot be left out.
#include <fcntl.h>
#include <immintrin.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mapped_pass FILE\n");
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  constexpr off_t kView = off_t{8} << 20;
  const __m256i letter = _mm256_set1_epi8('R');
  std::uint64_t found = 0;
  for (off_t at = 0; at < info.st_size; at += kView) {
    const auto length =
        static_cast<std::size_t>(info.st_size - at < kView ? info.st_size - at : kView);
    void* view = mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, at);
    if (view == MAP_FAILED) {
      std::perror("mmap");
      return 1;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(view);
    std::size_t i = 0;
    __m256i sum = _mm256_setzero_si256();
    const auto flush = [&] {
      const __m256i sums = _mm256_sad_epu8(sum, _mm256_setzero_si256());
      found +=
          static_cast<std::uint64_t>(_mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
                                     _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3));
      sum = _mm256_setzero_si256();
    };
    for (; i + 32 <= length; i += 32) {
      const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
      sum = _mm256_sub_epi8(sum, _mm256_cmpeq_epi8(block, letter));
      // Each byte of the sum counts at most 128 blocks before it is added up.
      if ((i & 4095) == 4064) flush();
    }
    flush();
    for (; i < length; ++i) found += bytes[i] == 'R' ? 1 : 0;
    munmap(view, length);
  }
  std::printf("%llu\n", static_cast<unsigned long long>(found));
  close(fd);
  return 0;
}
