// mapped_pass FILE: one plain AVX2 pass over a read-only mapping of FILE,
// in views of 8 MiB as the scan makes them, comparing every byte with one
// letter and nothing more: the least CPU that looking at every byte of a
// mapped file can cost, the floor the scan is measured against. Prints
// the count of 'R' bytes so that the pass cannot be left out.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "bench/count_letter.h"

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
  std::uint64_t found = 0;
  for (off_t at = 0; at < info.st_size; at += kView) {
    const auto length =
        static_cast<std::size_t>(info.st_size - at < kView ? info.st_size - at : kView);
    void* view = mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, at);
    if (view == MAP_FAILED) {
      std::perror("mmap");
      return 1;
    }
    found += CountR(static_cast<const std::uint8_t*>(view), length);
    munmap(view, length);
  }
  std::printf("%llu\n", static_cast<unsigned long long>(found));
  close(fd);
  return 0;
}
