// Platform file services with the fast paths refused on demand: inputs that
// are "not mapped here" and outputs with "no kernel copy", as on a platform
// or a filesystem without them. Everything else is the platform's.
#pragma once

#include <memory>
#include <string>

#include "core/file_system.h"
#include "core/forwarding_file_system.h"

namespace tobrisk::test_support {

class RefusingFileSystem : public ForwardingFileSystem {
 public:
  RefusingFileSystem(FileSystem& real, bool refuse_views, bool refuse_kernel_copies)
      : ForwardingFileSystem(real),
        refuse_views_(refuse_views),
        refuse_kernel_copies_(refuse_kernel_copies) {}

  IoStatus OpenForReading(const std::string& path, std::unique_ptr<InputFile>* file) override;
  IoStatus CreateNew(const std::string& path, std::unique_ptr<OutputFile>* file) override;

 private:
  const bool refuse_views_;
  const bool refuse_kernel_copies_;
};

}  // namespace tobrisk::test_support
