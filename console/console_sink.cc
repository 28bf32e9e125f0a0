#include "console/console_sink.h"

#include <string_view>

#include "console/console_services.h"
#include "console/terminal_text.h"

namespace tobrisk {
namespace {

// The last of a chunk's three report lines. From the first write to its
// output on, the output's file services hold interruptions back
// (report_keeping_file_system.h); with this line handed on, the chunk is
// complete and reported, and one that came meanwhile takes effect now.
constexpr std::string_view kExtractedLine = "Extracted: ";

}  // namespace

void ConsoleSink::WriteLine(const std::string& text) {
  if (mask_control_characters_) {
    std::string shown = text;
    MaskControlCharacters(shown);
    out_.Line(shown);
  } else {
    out_.Line(text);
  }
  if (text.starts_with(kExtractedLine)) out_.Release();
}

// The carriage return puts a console's cursor back at the start of the
// line, so the next text is written over this one.
void ConsoleSink::ShowProgress(const std::string& text) {
  out_.Text(text);
  out_.Char('\r');
}

void ConsoleSink::ScanFinished() {
  // The end of the input is handed on whole or not at all: never
  // "Working [100%]" without its line end.
  {
    HeldTogether together(out_);
    out_.Char('\r');
    out_.Text("Working [100%]");
    out_.LineEnd();
  }
  Pause(800);
}

}  // namespace tobrisk
