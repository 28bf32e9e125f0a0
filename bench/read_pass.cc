// read_pass FILE: one plain AVX2 pass over FILE read front to back in
// blocks of 1 MiB into one buffer (read() on POSIX, ReadFile on Windows),
// comparing every byte with one letter and nothing more: the least CPU
// that reading and looking at every byte can cost, the read floor the
// scan is measured against beside the mapped one (mapped_pass.cc).
// Prints the count of 'R' bytes so that the pass cannot be left out.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "bench/count_letter.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: read_pass FILE\n");
    return 2;
  }
  const std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[kBlock]);
  std::uint64_t found = 0;
#ifdef _WIN32
  const HANDLE file = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "%s: cannot open (error %lu)\n", argv[1], GetLastError());
    return 1;
  }
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, buffer.get(), static_cast<DWORD>(kBlock), &got, nullptr)) {
      std::fprintf(stderr, "ReadFile failed (error %lu)\n", GetLastError());
      return 1;
    }
    if (got == 0) break;
    found += CountR(buffer.get(), got);
  }
  CloseHandle(file);
#else
  const int fd = open(argv[1], O_RDONLY);
  if (fd < 0) {
    std::perror(argv[1]);
    return 1;
  }
  for (;;) {
    const ssize_t got = read(fd, buffer.get(), kBlock);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      std::perror("read");
      return 1;
    }
    if (got == 0) break;
    found += CountR(buffer.get(), static_cast<std::size_t>(got));
  }
  close(fd);
#endif
  std::printf("%llu\n", static_cast<unsigned long long>(found));
  return 0;
}
