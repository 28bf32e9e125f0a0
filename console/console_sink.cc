#include "console/console_sink.h"

#include "console/console_services.h"
#include "console/terminal_text.h"

namespace tobrisk {

void ConsoleSink::WriteLine(const std::string& text) {
  if (mask_control_characters_) {
    std::string shown = text;
    MaskControlCharacters(shown);
    out_.Line(shown);
  } else {
    out_.Line(text);
  }
  // With a chunk's last line handed on, an interruption held back since
  // its last write takes effect (chunk_report_hold.h).
  hold_.LineHandedOn(text);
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
