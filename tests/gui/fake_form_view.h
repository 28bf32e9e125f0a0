// A view without a window: it keeps the log and the panels as strings,
// answers the open dialog from a script, records the boxes it was asked to
// show, and lets a test act at each pass over the pending messages.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/form1_description.h"
#include "gui/form_view.h"
#include "gui/unit1.h"

namespace tobrisk::test_support {

struct Box {
  std::string caption;
  std::string text;
  bool operator==(const Box&) const = default;
};

class FakeFormView : public FormView {
 public:
  void AppendLogLine(const std::string& text) override {
    log.push_back(text);
    if (form != nullptr) form->FireEvent("Memo1", "OnChange");
  }
  void ScrollLogLineDown() override { ++scrolled_lines; }
  void SetPanelText(int panel, const std::string& text) override {
    panels.at(static_cast<std::size_t>(panel)) = text;
    if (panel == form1::kProgressPanel) progress_texts.push_back(text);
  }
  void ProcessPendingMessages() override {
    ++message_passes;
    if (on_pending_messages) on_pending_messages();
  }
  bool ExecuteOpenDialog(const OpenDialogRequest& request, OpenDialogAnswer* answer) override {
    dialog_requests.push_back(request);
    if (dialog_answers.empty() || !dialog_answers.front()) {
      if (!dialog_answers.empty()) dialog_answers.pop_front();
      return false;
    }
    *answer = *dialog_answers.front();
    dialog_answers.pop_front();
    return true;
  }
  void ShowInformationBox(const std::string& caption, const std::string& text) override {
    information_boxes.push_back({caption, text});
  }
  void ShowFailureBox(const std::string& caption, const std::string& text) override {
    failure_boxes.push_back({caption, text});
  }

  // Queues the user's next answer in the dialog: the files accepted, or
  // nothing for a cancel.
  void Accept(std::vector<std::string> files, std::int32_t filter_index = 1) {
    dialog_answers.push_back(OpenDialogAnswer{std::move(files), filter_index});
  }
  void Cancel() { dialog_answers.push_back(std::nullopt); }

  TForm1* form = nullptr;  // receives the log's OnChange
  std::vector<std::string> log;
  int scrolled_lines = 0;
  std::vector<std::string> panels{form1::kVersionPanelText, form1::kProgressPanelStartText};
  std::vector<std::string> progress_texts;
  int message_passes = 0;
  std::function<void()> on_pending_messages;
  std::deque<std::optional<OpenDialogAnswer>> dialog_answers;
  std::vector<OpenDialogRequest> dialog_requests;
  std::vector<Box> information_boxes;
  std::vector<Box> failure_boxes;
};

}  // namespace tobrisk::test_support
