/*
 * Turns a failure, judged by its dynamic type, into a log line for the picture or into nothing,
 * and words the closing count.
 */
#include "gui/picture_failure.h"

#include "gui/failure_text.h"

namespace tobrisk {

std::optional<std::string> PictureFailureLine(const Exception& failure, const std::string& path,
                                              const std::string& chunk_in_hand) {
  // A message ending in "y" (121, above 46) gains its full stop here, before the second sentence
  // is joined on.
  if (dynamic_cast<const EFOpenError*>(&failure) != nullptr) {
    // The message names the picture by its full path and gives the reason.
    return "FAILED: " + FailureBoxText(failure.Message()) + " Nothing was saved from it.";
  }
  // The pointer cast gives null on a mismatch instead of throwing, and matches derived types too.
  if (dynamic_cast<const EReadError*>(&failure) == nullptr) return std::nullopt;
  const std::string what = "FAILED: " + failure.Message() + ": " + path;
  if (chunk_in_hand.empty()) {
    return what + " could not be read to its end; what was found before that is saved.";
  }
  return what + " ends inside a recording; the part it holds is saved in " + chunk_in_hand + ".";
}

// Only 1 takes the singular; 0 would read "0 pictures".
std::string UnreadPicturesText(std::size_t count) {
  if (count == 1) return "1 picture could not be read to its end; the log names it.";
  return std::to_string(count) + " pictures could not be read to their end; the log names them.";
}

}  // namespace tobrisk
