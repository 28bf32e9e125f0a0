// Console services on POSIX systems. A terminal needs no clearing or code
// page here: the program's texts are written as they are.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "console/console_services.h"
#include "platform/posix/program_arguments.h"
#include "platform/posix/signal_dispositions.h"
#include "platform/posix/write_all.h"

namespace tobrisk {

void PrepareProcess() { SetSignalDispositions(); }

void ClearConsole() {}

void SetConsoleOutputCodePage(unsigned) {}

std::string BannerBytes(std::string_view utf8_text) { return std::string(utf8_text); }

std::string_view LineEndBytes() { return "\n"; }

std::string_view UsageProgramName() { return "tobrisk"; }

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return ArgumentsAfterProgramName(argc, argv);
}

void Pause(unsigned milliseconds) {
  // 1500 milliseconds become 1 second and 500000000 nanoseconds; the remainder is at most 999,
  // which keeps the nanoseconds below the full second that nanosleep rejects.
  timespec left{static_cast<time_t>(milliseconds / 1000),
                static_cast<long>(milliseconds % 1000) * 1000000L};
  // When a signal interrupts the sleep, nanosleep stores the time still to go in left, so the loop
  // sleeps only the rest.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

std::string_view ModuleFileName() {
  // Static because the returned view points into it.
  static char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length <= 0) return "tobrisk";
  // readlink adds no terminating null, so the length alone bounds the text. A path such as
  // /opt/bin/tobrisk gives "tobrisk".
  const std::string_view whole(path, static_cast<std::size_t>(length));
  const std::size_t slash = whole.rfind('/');
  return slash == std::string_view::npos ? whole : whole.substr(slash + 1);
}

std::uint32_t ImageOffset(const void* address) {
  Dl_info info;
  // dladdr returns 0 when no loaded object holds the address; that gives offset 0, as a null
  // address does.
  if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fbase == nullptr) {
    return 0;
  }
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) -
                                    reinterpret_cast<std::uintptr_t>(info.dli_fbase));
}

bool MasksControlCharacters(StandardStream stream) {
  return isatty(stream == StandardStream::kOutput ? STDOUT_FILENO : STDERR_FILENO) == 1;
}

void WriteToStandardError(std::string_view report) {
  // The outcome changes nothing: the report is the last thing the run does.
  WriteAll(STDERR_FILENO, report.data(), report.size());
}

// _Exit runs no destructors or atexit handlers, so bytes that an OutputWriter still holds are lost
// unless handed on before.
void EndProcess(int exit_code) { std::_Exit(exit_code); }

}  // namespace tobrisk
