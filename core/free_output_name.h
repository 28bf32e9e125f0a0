// The search for the name of the next output.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/file_system.h"
#include "core/io_status.h"

namespace tobrisk {

struct OutputName {
  std::int64_t number;
  std::string path;  // <base>_<number>.wav
  // The name is taken by a file that already holds the chunk (see
  // SavedChunkTest), rather than free.
  bool saved = false;
};

// Asked of each name that the existence test finds taken by a file: whether
// that file already holds the chunk to be saved. Empty where every taken
// name is simply passed over.
using SavedChunkTest = std::function<bool(const std::string& path)>;

// The first name <base>_<n>.wav, trying n = `last_number` + 1, + 2 and so
// on, under which the existence test finds no file, or an earlier one that
// `saved` says holds the chunk already. A name under which the system
// cannot look at all ends the search too: nothing is known to be there,
// and the exclusive creation that follows either makes the file or says
// why it cannot, where going on would meet the same failure at every
// number. The count is 64 bits wide, so it never runs out.
OutputName FindFreeOutputName(FileSystem& files, const std::string& base, std::int64_t last_number,
                              const SavedChunkTest& saved = {});

struct CreatedOutput {
  OutputName name;
  IoStatus status;                   // how the creation under `name` went
  std::unique_ptr<OutputFile> file;  // null unless it succeeded
};

// Creates the next output under the first free name from `last_number` + 1
// on. A name that the exclusive creation finds taken after all (another run
// created it since the existence test, or it is a folder or a link that
// leads nowhere, which the test does not count) is passed over like one the
// test found taken, and the search goes on from the next number. Any other
// failure of the creation ends the search; `status` then tells it. Where
// the search meets a name that `saved` says holds the chunk, nothing is
// created: `name.saved` is set, `status` is success and `file` null.
CreatedOutput CreateFreeOutput(FileSystem& files, const std::string& base, std::int64_t last_number,
                               const SavedChunkTest& saved = {});

}  // namespace tobrisk
