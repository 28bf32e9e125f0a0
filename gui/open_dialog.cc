/*
 * Shows the dialog through the view and keeps an accepted answer as the next proposal.
 */
#include "gui/open_dialog.h"

namespace tobrisk {

bool TOpenDialog::Execute(FormView& view) {
  Files.clear();
  OpenDialogAnswer answer;
  // Accepting with no files counts as cancelling: FileName and FilterIndex keep their values.
  if (!view.ExecuteOpenDialog({Filter, FileName, FilterIndex}, &answer) || answer.files.empty()) {
    return false;
  }
  Select(std::move(answer.files));
  FilterIndex = answer.filter_index;
  return true;
}

void TOpenDialog::Select(std::vector<std::string> files) {
  Files = std::move(files);
  if (!Files.empty()) FileName = Files.front();
}

}  // namespace tobrisk
