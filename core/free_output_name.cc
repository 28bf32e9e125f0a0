/*
 * Tries numbered names upward in two nested loops: the search skips names the existence test finds
 * taken, and creation resumes it past those that only the exclusive create refuses.
 */
#include "core/free_output_name.h"

#include "core/path_names.h"

namespace tobrisk {

OutputName FindFreeOutputName(FileSystem& files, const std::string& base, std::int64_t last_number,
                              const SavedChunkTest& saved) {
  OutputName name{last_number + 1, {}};
  name.path = NumberedOutputName(base, name.number);
  while (files.TestExistence(name.path) == Existence::kFile) {
    // An empty std::function throws when called, so it is tested first.
    if (saved && saved(name.path)) {
      name.saved = true;
      return name;
    }
    ++name.number;
    name.path = NumberedOutputName(base, name.number);
  }
  return name;
}

CreatedOutput CreateFreeOutput(FileSystem& files, const std::string& base, std::int64_t last_number,
                               const SavedChunkTest& saved) {
  CreatedOutput created;
  do {
    created.name = FindFreeOutputName(files, base, last_number, saved);
    if (created.name.saved) {
      created.status = IoStatus();
      return created;
    }
    created.status = files.CreateNew(created.name.path, &created.file);
    // A folder at number 7 passes the existence test but fails creation; resuming at 8 avoids
    // retrying 7 forever.
    last_number = created.name.number;
  } while (created.status.exists());
  return created;
}

}  // namespace tobrisk
