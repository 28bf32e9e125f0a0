// Platform file services with faults on demand: outputs that take only so
// many bytes before every further write fails, and outputs whose close
// fails.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/file_system.h"
#include "core/forwarding_file_system.h"

namespace tobrisk::test_support {

class FaultyFileSystem : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

  // Each output takes at most this many bytes; -1 for no limit.
  std::int64_t output_capacity = -1;
  // Closing an output closes the real file and then reports a failure.
  bool fail_close = false;
  // So many creations, the first ones, find that another run has just
  // created a file under the name ("taken by another run").
  int names_taken_before_creation = 0;
  // How often an output was closed by Close or by its destructor.
  int closes = 0;

  IoStatus CreateNew(const std::string& path, std::unique_ptr<OutputFile>* file) override;
};

}  // namespace tobrisk::test_support
