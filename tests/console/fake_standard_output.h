// Standard output in memory: records each hand-over to the system, and
// fails on demand.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/standard_output.h"

namespace tobrisk::test_support {

class FakeStandardOutput : public StandardOutput {
 public:
  Kind kind = Kind::kCharacterDevice;
  IoStatus open_status;
  // Hand-overs after this many succeed fail with `write_failure`.
  int writes_before_failure = -1;
  IoStatus write_failure = IoStatus::Failure(32, "I/O error 32");

  // Called at each hand-over, before it is recorded.
  std::function<void()> on_write;

  int opens = 0;
  std::vector<std::string> writes;

  IoStatus Open(Kind* opened) override {
    ++opens;
    *opened = kind;
    return open_status;
  }
  IoStatus Write(const char* data, std::size_t count) override {
    if (on_write) on_write();
    if (writes_before_failure == 0) return write_failure;
    if (writes_before_failure > 0) --writes_before_failure;
    writes.emplace_back(data, count);
    return IoStatus();
  }
  std::string All() const {
    std::string all;
    for (const std::string& w : writes) all += w;
    return all;
  }
};

}  // namespace tobrisk::test_support
