// The Tobrisk console program: clears the console, writes the banner, then
// either explains its use or extracts the WAV chunks of every file named on
// its command line. Exit code 0 after a normal run, 1 after a failure; an
// interrupted run ends as the interruption ends a program by default.
#include <new>
#include <span>
#include <string>
#include <vector>

#include "console/console_services.h"
#include "console/console_sink.h"
#include "console/failure_report.h"
#include "console/interruption.h"
#include "console/memory_reserve.h"
#include "console/output_writer.h"
#include "console/report_keeping_file_system.h"
#include "console/standard_output.h"
#include "console/terminal_text.h"
#include "core/errors.h"
#include "core/extract_from_file.h"

namespace tobrisk {
namespace {

// The banner as UTF-8 source text; the platform decides its bytes.
constexpr std::string_view kBanner =
    "Tobrisk v1.0 - WAV from JPG extractor, 2023 by Petr Nov\xC3\xA1k";

// The usage text names the program as it is called on the platform.
void WriteUsage(OutputWriter& out) {
  out.Line("Use to extract WAV from JPG files.");
  out.Line("Usage: " + std::string(UsageProgramName()) +
           " <filename> , or <filename> <filename> ....");
  out.Line("Wav files will be saved with following names: <input_filename>_<wav_index>.wav");
}

// The first characters of `text`, as many as `buffer` holds, with its
// control characters masked; allocates nothing.
std::string_view MaskedCopy(std::string_view text, std::span<char, kFailureReportLimit> buffer) {
  const std::size_t size = text.copy(buffer.data(), buffer.size());
  MaskControlCharacters(buffer.first(size));
  return std::string_view(buffer.data(), size);
}

// Allocates nothing: memory may have run out.
[[noreturn]] void ReportFailure(OutputWriter& out, std::string_view kind_name, const void* address,
                                std::string_view message) {
  // Earlier output must precede the report; a failure to hand it on no
  // longer changes the outcome.
  try {
    out.HandOn();
  } catch (...) {
  }
  // Messages carry paths, and so may the module's name: on a terminal
  // their control characters are shown as '?', in copies of fixed size
  // (the report is cut after as many characters anyway).
  std::string_view module_name = ModuleFileName();
  char masked_module[kFailureReportLimit];
  char masked_message[kFailureReportLimit];
  if (MasksControlCharacters(StandardStream::kError)) {
    module_name = MaskedCopy(module_name, masked_module);
    message = MaskedCopy(message, masked_message);
  }
  char report[kFailureReportLimit];
  const std::size_t size = ComposeFailureReport(report, kind_name, module_name,
                                                ImageOffset(address), message, LineEndBytes());
  WriteToStandardError(std::string_view(report, size));
  // An empty line follows the report, as it followed the report of the
  // program this one continues; the tests read the report so.
  WriteToStandardError(LineEndBytes());
  EndProcess(1);
}

[[noreturn]] void ReportOutOfMemory(OutputWriter& out) {
  ReportFailure(out, "EOutOfMemory", nullptr, "Out of memory");
}

void Run(OutputWriter& out, int argc, char** argv) {
  ClearConsole();
  SetConsoleOutputCodePage(kBannerCodePage);
  out.Line(BannerBytes(kBanner));
  SetConsoleOutputCodePage(kUtf8CodePage);
  const std::vector<std::string> arguments = ProgramArguments(argc, argv);
  if (arguments.empty()) {
    WriteUsage(out);
    Pause(2500);
    return;
  }
  ConsoleSink sink(out, MasksControlCharacters(StandardStream::kOutput));
  ReportKeepingFileSystem files(PlatformFileSystem(), out);
  for (const std::string& path : arguments) ExtractFromFile(path, sink, files);
}

}  // namespace

int Project1(int argc, char** argv) {
  PrepareProcess();
  // Nothing before the guarded region below allocates, so that running
  // out of memory at any point gives the report.
  OutputWriter out(ProcessStandardOutput(), LineEndBytes());
  HandleInterruptions(out);
  try {
    if (!HoldMemoryReserve()) ReportOutOfMemory(out);
    Run(out, argc, argv);
    out.HandOn();
  } catch (const Exception& failure) {
    ReportFailure(out, failure.KindName(), failure.RaiseAddress(), failure.Message());
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory(out);
  }
  StopHandlingInterruptions();
  return 0;
}

}  // namespace tobrisk

int main(int argc, char** argv) { return tobrisk::Project1(argc, argv); }
