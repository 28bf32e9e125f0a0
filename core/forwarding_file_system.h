// File services, inputs and outputs that hand every operation to other
// ones, so that a layer over the platform's file services (the console's,
// a test's) overrides only the operations it changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/file_system.h"
#include "core/io_status.h"

namespace tobrisk {

class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& real) : real_(real) {}

  Existence TestExistence(const std::string& path) override { return real_.TestExistence(path); }
  IoStatus OpenForReading(const std::string& path, std::unique_ptr<InputFile>* file) override {
    return real_.OpenForReading(path, file);
  }
  IoStatus OpenForComparing(const std::string& path, std::unique_ptr<InputFile>* file) override {
    return real_.OpenForComparing(path, file);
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

// Owns the input it forwards to; Innermost is that input's innermost, so
// that the system's copies between files see through the wrapper.
class ForwardingInputFile : public InputFile {
 public:
  explicit ForwardingInputFile(std::unique_ptr<InputFile> real) : real_(std::move(real)) {}

  IoStatus Length(std::int64_t* length) override { return real_->Length(length); }
  IoStatus ReadAt(std::int64_t offset, void* buffer, std::size_t count, std::size_t* got) override {
    return real_->ReadAt(offset, buffer, count, got);
  }
  const std::uint8_t* View(std::int64_t offset, std::size_t count) override {
    return real_->View(offset, count);
  }
  bool FindTagInView(const std::uint8_t* data, std::size_t count, std::size_t* found) override {
    return real_->FindTagInView(data, count, found);
  }
  std::int64_t NextData(std::int64_t offset) override { return real_->NextData(offset); }
  std::int64_t NextHole(std::int64_t offset) override { return real_->NextHole(offset); }
  InputFile& Innermost() override { return real_->Innermost(); }

 protected:
  InputFile& real() { return *real_; }

 private:
  std::unique_ptr<InputFile> real_;
};

// Owns the output it forwards to; destroying the wrapper destroys it.
class ForwardingOutputFile : public OutputFile {
 public:
  explicit ForwardingOutputFile(std::unique_ptr<OutputFile> real) : real_(std::move(real)) {}

  IoStatus Write(const void* data, std::size_t count) override { return real_->Write(data, count); }
  KernelCopy CopyFrom(InputFile& input, std::int64_t offset, std::size_t count, std::size_t* copied,
                      IoStatus* status) override {
    return real_->CopyFrom(input, offset, count, copied, status);
  }
  IoStatus Close() override { return real_->Close(); }

 protected:
  OutputFile& real() { return *real_; }
  // Destroys the output now (closing it unless Close did), for a wrapper's
  // destructor that acts once the file is closed; nothing may be called
  // afterwards.
  void DestroyReal() { real_.reset(); }

 private:
  std::unique_ptr<OutputFile> real_;
};

}  // namespace tobrisk
