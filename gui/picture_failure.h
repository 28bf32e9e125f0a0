// A library run from outside the dialog goes on past a picture that fails:
// what is the picture's own failure, and how the log and the last box say it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/errors.h"

namespace tobrisk {

// The log line for `failure` of the picture at `path` (as the run names it)
// when the failure is the picture's own: it could not be opened, or it
// could not be read to its end. `chunk_in_hand` is the output of the chunk
// it ended in, empty for none. Empty when the failure belongs to the
// outputs or the machine (an output that cannot be created, a write error,
// out of memory), which the next picture would meet as well.
std::optional<std::string> PictureFailureLine(const Exception& failure, const std::string& path,
                                              const std::string& chunk_in_hand);

// The failure box at the end of a run in which `count` pictures failed.
std::string UnreadPicturesText(std::size_t count);

}  // namespace tobrisk
