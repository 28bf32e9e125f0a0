// Whether a chunk is already saved: a file under one of the input's output
// names that holds exactly the chunk's bytes.
#pragma once

#include <cstdint>
#include <string>

#include "core/file_system.h"

namespace tobrisk {

// Whether the file under `candidate` holds exactly the `length` bytes of
// `input` from `offset`: the same length, then the same bytes. Anything
// that is not plainly such a file says no, and the name is passed over as
// taken: a file that cannot be opened or read to its end, a folder, a link,
// a device. So does an input that cannot deliver the bytes, since the
// extraction that follows meets the same read and says what it is. Reads
// both through one buffer of bounded size; out of memory is the failure.
bool HoldsChunk(FileSystem& files, const std::string& candidate, InputFile& input,
                std::int64_t offset, std::int64_t length);

}  // namespace tobrisk
