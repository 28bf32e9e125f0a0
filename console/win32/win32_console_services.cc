// Console and process services on Windows.
#include <windows.h>

#include <string>

#include "console/console_services.h"
#include "platform/win32/command_line_paths.h"
#include "platform/win32/find_first_entry.h"

namespace tobrisk {
namespace {

std::string_view AfterLastSeparator(std::string_view path) {
  const std::size_t last = path.find_last_of("\\/:");
  return last == std::string_view::npos ? path : path.substr(last + 1);
}

}  // namespace

void PrepareProcess() {}

void ClearConsole() {
  // Nothing is tested: without a console screen buffer the information
  // cannot be read, the cell count stays 0 and nothing is cleared.
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info = {};
  GetConsoleScreenBufferInfo(output, &info);
  // The sizes are never negative, and their product (at most 32767 squared)
  // fits the count.
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  const COORD home = {0, 0};
  DWORD written = 0;
  FillConsoleOutputCharacterA(output, ' ', cells, home, &written);
  FillConsoleOutputAttribute(output, info.wAttributes, cells, home, &written);
  SetConsoleCursorPosition(output, home);
}

void SetConsoleOutputCodePage(unsigned code_page) { SetConsoleOutputCP(code_page); }

std::string BannerBytes(std::string_view utf8_text) {
  const int source_length = static_cast<int>(utf8_text.size());
  const int wide_length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8_text.data(),
                                              source_length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8_text.data(), source_length, wide.data(),
                      wide_length);
  const int length = WideCharToMultiByte(kBannerCodePage, 0, wide.data(), wide_length, nullptr, 0,
                                         nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(kBannerCodePage, 0, wide.data(), wide_length, bytes.data(), length, nullptr,
                      nullptr);
  return bytes;
}

std::string_view LineEndBytes() { return "\r\n"; }

std::string_view UsageProgramName() { return "Tobrisk.exe"; }

std::vector<std::string> ProgramArguments(int, char**) {
  // The C runtime's argv follows other quoting rules, and its ANSI text
  // has look-alikes: the program splits the wide command line itself.
  return CommandLinePaths();
}

void Pause(unsigned milliseconds) { Sleep(milliseconds); }

std::string_view ModuleFileName() {
  // The longest path Windows has; static, so that nothing is allocated.
  static char path[32768];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  if (length == 0 || length >= sizeof path) return "Tobrisk.exe";
  // The name as it lies on disk, in its own letter case, whatever case the
  // program was started with.
  static WIN32_FIND_DATAA found;
  if (FindFirstEntry(path, &found)) return found.cFileName;
  return AfterLastSeparator(std::string_view(path, length));
}

std::uint32_t ImageOffset(const void* address) {
  if (address == nullptr) return 0;
  const auto base = reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr));
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) - base);
}

bool MasksControlCharacters(StandardStream) { return false; }

void WriteToStandardError(std::string_view report) {
  // The console shows standard error in its OEM code page; converted from
  // the ANSI code page through UTF-16, as CharToOemBuffA does, in buffers
  // of fixed size that hold a whole report (at most 1024 characters) at
  // once. By kernel32 itself: CharToOemBuffA would bring in user32, whose
  // loading cost about 15 ms of CPU at every start under Wine.
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  wchar_t wide[1024];
  char oem[2 * 1024];
  while (!report.empty()) {
    const int take = static_cast<int>(report.size() < 1024 ? report.size() : 1024);
    const int characters = MultiByteToWideChar(CP_ACP, 0, report.data(), take, wide, 1024);
    const int length =
        WideCharToMultiByte(CP_OEMCP, 0, wide, characters, oem, sizeof oem, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(error, oem, static_cast<DWORD>(length > 0 ? length : 0), &written, nullptr);
    report.remove_prefix(static_cast<std::size_t>(take));
  }
}

void EndProcess(int exit_code) { ExitProcess(static_cast<UINT>(exit_code)); }

}  // namespace tobrisk
