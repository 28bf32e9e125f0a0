#include "console/console_sink.h"

#include "console/console_services.h"

namespace tobrisk {

void ConsoleSink::WriteLine(const std::string& text) { out_.Line(text); }

// The carriage return puts a console's cursor back at the start of the
// line, so the next text is written over this one.
void ConsoleSink::ShowProgress(const std::string& text) {
  out_.Text(text);
  out_.Char('\r');
}

void ConsoleSink::ScanFinished() {
  out_.Char('\r');
  out_.Text("Working [100%]");
  out_.LineEnd();
  Pause(800);
}

}  // namespace tobrisk
