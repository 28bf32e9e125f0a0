// The owner of a file descriptor.
#pragma once

#include "platform/unique_resource.h"

namespace tobrisk {

struct FileDescriptorTraits {
  using Value = int;
  using Error = int;
  static int Invalid() { return -1; }
  // Linux releases the descriptor whatever close() answers, EINTR included,
  // so a failed close is never repeated.
  static int Release(int fd);
};

using UniqueFd = UniqueResource<FileDescriptorTraits>;

}  // namespace tobrisk
