// The file-open dialog's state between two uses: the last accepted
// selection, and the first file and file-type choice proposed next time.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gui/form_view.h"

namespace tobrisk {

class TOpenDialog {
 public:
  explicit TOpenDialog(std::string filter) : Filter(std::move(filter)) {}

  // Empties the list, shows the dialog and, when the user accepts, fills
  // the list and remembers its first file and the file-type choice.
  // Returns whether the user accepted.
  bool Execute(FormView& view);
  // Makes `files` the list, as if the user had accepted them: the first
  // is proposed next time; the file-type choice stays.
  void Select(std::vector<std::string> files);

  std::string Filter;
  std::string FileName;
  std::int32_t FilterIndex = 1;
  std::vector<std::string> Files;
};

}  // namespace tobrisk
