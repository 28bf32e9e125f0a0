#include "gui/window_sink.h"

#include "gui/busy.h"
#include "gui/form1_description.h"

namespace tobrisk {

void WindowSink::WriteLine(const std::string& text) { view_.AppendLogLine(text); }

// "-- PROCESSING: <i + 1> of <n> : <path>"
void WindowSink::FileStarted(const std::string& path) {
  view_.AppendLogLine("-- PROCESSING: " + std::to_string(index_ + 1) + " of " +
                      std::to_string(selection_.size()) + " : " + path);
}

void WindowSink::ScanStarted() { Busy = -1; }

// The only place where the window answers the user during a run: whatever
// is waiting (menu, About, moving, close requests) is handled here while
// the scan waits.
void WindowSink::ShowProgress(const std::string& text) {
  view_.SetPanelText(form1::kProgressPanel, text);
  view_.ProcessPendingMessages();
}

void WindowSink::ScanEnded() { Busy = 0; }

void WindowSink::ScanFinished() { view_.SetPanelText(form1::kProgressPanel, "DONE [100%]"); }

}  // namespace tobrisk
