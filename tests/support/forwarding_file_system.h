// File services that hand every operation to other ones; a test overrides
// only the operations it changes.
#pragma once

#include <memory>
#include <string>

#include "core/file_system.h"

namespace tobrisk::test_support {

class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& real) : real_(real) {}

  Existence TestExistence(const std::string& path) override { return real_.TestExistence(path); }
  IoStatus OpenForReading(const std::string& path, std::unique_ptr<InputFile>* file) override {
    return real_.OpenForReading(path, file);
  }
  IoStatus CreateNew(const std::string& path, std::unique_ptr<OutputFile>* file) override {
    return real_.CreateNew(path, file);
  }
  std::string FullPath(const std::string& path) override { return real_.FullPath(path); }

 protected:
  FileSystem& real() { return real_; }

 private:
  FileSystem& real_;
};

}  // namespace tobrisk::test_support
