// What the console program needs of its platform besides standard output.
// One implementation per platform (posix/, win32/).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tobrisk {

// Settings of the whole process, made before anything else: on POSIX
// systems the signal dispositions that both programs share
// (platform/posix/signal_dispositions.h); nothing on Windows.
void PrepareProcess();

// Blanks the console's whole screen buffer, keeping its colours, and puts
// the cursor at the top left. Does nothing when standard output is no
// console.
void ClearConsole();

// The code page the banner is written in (BannerBytes), which the console
// is set to while the banner is written, and the one it is set to after it.
constexpr unsigned kBannerCodePage = 1250;
constexpr unsigned kUtf8CodePage = 65001;

// Sets the console's output code page; failures are ignored.
void SetConsoleOutputCodePage(unsigned code_page);

// The banner's bytes: the text given in UTF-8, in the encoding the console
// shows it in while the banner is written.
std::string BannerBytes(std::string_view utf8_text);

// The bytes that end a line on the platform: CR LF on Windows, LF on POSIX
// systems, whose tools read a CR before the LF as part of the line.
std::string_view LineEndBytes();

// The program's name as the usage text gives it, the command a user types:
// "Tobrisk.exe" on Windows, "tobrisk" on POSIX systems.
std::string_view UsageProgramName();

// The input paths the program was started with.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// A plain wait of the calling thread.
void Pause(unsigned milliseconds);

// The executable's file name without its directory. Allocates nothing: it
// is asked for by the failure report, which may follow the end of memory.
std::string_view ModuleFileName();

// Offset of a code address from the start of the executable's image.
std::uint32_t ImageOffset(const void* address);

enum class StandardStream { kOutput, kError };

// Whether control characters inside paths are shown as '?' on the stream
// (terminal_text.h): on POSIX systems when it is a terminal; never on
// Windows, whose file names cannot hold them.
bool MasksControlCharacters(StandardStream stream);

// Writes the failure report to standard error, converted as the platform
// wants it, without allocating; the outcome is ignored.
void WriteToStandardError(std::string_view report);

// Ends the process at once with the given exit code.
[[noreturn]] void EndProcess(int exit_code);

}  // namespace tobrisk
