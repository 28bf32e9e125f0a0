#include "gui/open_dialog.h"

namespace tobrisk {

bool TOpenDialog::Execute(FormView& view) {
  Files.clear();
  OpenDialogAnswer answer;
  if (!view.ExecuteOpenDialog({Filter, FileName, FilterIndex}, &answer) ||
      answer.files.empty()) {
    return false;
  }
  Files = std::move(answer.files);
  FileName = Files.front();
  FilterIndex = answer.filter_index;
  return true;
}

}  // namespace tobrisk
