// Platform file services with faults on demand: outputs that take only so
// many bytes before every further write fails, and outputs whose close
// fails.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/file_system.h"

namespace tobrisk::testing {

class FaultyFileSystem : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& real) : real_(real) {}

  // Each output takes at most this many bytes; -1 for no limit.
  std::int64_t output_capacity = -1;
  // Closing an output closes the real file and then reports a failure.
  bool fail_close = false;
  // How often an output was closed by Close or by its destructor.
  int closes = 0;

  Existence TestExistence(const std::string& path) override {
    return real_.TestExistence(path);
  }
  IoStatus OpenForReading(const std::string& path,
                          std::unique_ptr<InputFile>* file) override {
    return real_.OpenForReading(path, file);
  }
  IoStatus CreateNew(const std::string& path,
                     std::unique_ptr<OutputFile>* file) override;
  std::string FullPath(const std::string& path) override { return real_.FullPath(path); }

 private:
  FileSystem& real_;
};

}  // namespace tobrisk::testing
