// A library for LD_PRELOAD that leaves a program, once it has started,
// nothing to allocate but the memory it gives back itself.
//
// While the program loads, the first request for more than 64 KiB is
// refused: the C++ runtime's emergency pool for exceptions, which it takes
// before any code of the program runs. The program then starts as under an
// address-space limit that left no room for that pool.
//
// At the first stat() of a file whose final name component is the value
// of TOBRISK_EXHAUST_MEMORY_AT, the address space is held at its present
// size (RLIMIT_AS) and every free byte of the heap is taken and kept, so
// that from then on a request is met only from what the program frees.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern "C" void* __libc_malloc(size_t size);

namespace {

bool pool_refused = false;
bool exhausted = false;

using StatFunction = int (*)(const char*, struct stat*);

// Pages of the address space in use, from /proc/self/statm; 0 when unknown.
unsigned long AddressSpacePages() {
  const int fd = open("/proc/self/statm", O_RDONLY);
  if (fd < 0) return 0;
  char text[64] = {};
  const ssize_t got = read(fd, text, sizeof text - 1);
  close(fd);
  return got > 0 ? std::strtoul(text, nullptr, 10) : 0;
}

// Maps the stack that the rest of the run may need while the address
// space can still grow; the pages stay mapped after the return.
[[gnu::noinline]] void MapStack() {
  volatile char stack[512 * 1024];
  for (std::size_t i = 0; i < sizeof stack; i += 1024) stack[i] = 0;
}

void TakeEveryFreeByte() {
  void* taken = nullptr;
  const auto take_all_of = [&](std::size_t size) {
    while (void* block = __libc_malloc(size)) {
      *static_cast<void**>(block) = taken;
      taken = block;
    }
  };
  // Large blocks first, then every size class of the small ones, so that
  // no free chunk of any size is left over.
  for (std::size_t size = 1 << 20; size > 1024; size /= 2) take_all_of(size);
  for (std::size_t size = 1024; size >= sizeof(void*); size -= sizeof(void*)) take_all_of(size);
}

void Exhaust() {
  MapStack();
  const unsigned long pages = AddressSpacePages();
  if (pages == 0) std::abort();
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  limit.rlim_cur = pages * static_cast<unsigned long>(sysconf(_SC_PAGESIZE));
  if (setrlimit(RLIMIT_AS, &limit) != 0) std::abort();
  TakeEveryFreeByte();
}

bool IsTheFile(const char* path, const char* name) {
  const char* slash = std::strrchr(path, '/');
  return std::strcmp(slash == nullptr ? path : slash + 1, name) == 0;
}

}  // namespace

extern "C" void* malloc(size_t size) {
  if (!pool_refused && size > size_t{64} * 1024) {
    pool_refused = true;
    return nullptr;
  }
  return __libc_malloc(size);
}

extern "C" int stat(const char* path, struct stat* info) {
  // Looked up before the heap is full: dlsym may allocate.
  static const auto real = reinterpret_cast<StatFunction>(dlsym(RTLD_NEXT, "stat"));
  const char* name = std::getenv("TOBRISK_EXHAUST_MEMORY_AT");
  if (!exhausted && name != nullptr && IsTheFile(path, name)) {
    exhausted = true;
    Exhaust();
  }
  return real(path, info);
}
