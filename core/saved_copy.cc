#include "core/saved_copy.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "core/errors.h"

namespace tobrisk {
namespace {

// Each side is compared in blocks of this size, as a chunk is copied.
constexpr std::size_t kCompareBlock = 61440;

// Reads exactly `count` bytes, or says it could not.
bool ReadWhole(InputFile& file, std::int64_t offset, std::uint8_t* buffer, std::size_t count) {
  std::size_t got = 0;
  return file.ReadAt(offset, buffer, count, &got).ok() && got == count;
}

}  // namespace

bool HoldsChunk(FileSystem& files, const std::string& candidate, InputFile& input,
                std::int64_t offset, std::int64_t length) {
  std::unique_ptr<InputFile> saved;
  if (!files.OpenForComparing(candidate, &saved).ok()) return false;
  std::int64_t saved_length = 0;
  if (!saved->Length(&saved_length).ok() || saved_length != length) return false;
  const auto block = static_cast<std::size_t>(std::min<std::int64_t>(length, kCompareBlock));
  if (block == 0) return true;
  std::unique_ptr<std::uint8_t[]> buffers(new (std::nothrow) std::uint8_t[2 * block]);
  if (!buffers) Raise<EOutOfMemory>();
  std::uint8_t* const ours = buffers.get();
  std::uint8_t* const theirs = buffers.get() + block;
  for (std::int64_t done = 0; done < length;) {
    const auto n = static_cast<std::size_t>(
        std::min<std::int64_t>(length - done, static_cast<std::int64_t>(block)));
    if (!ReadWhole(input, offset + done, ours, n) || !ReadWhole(*saved, done, theirs, n) ||
        std::memcmp(ours, theirs, n) != 0) {
      return false;
    }
    done += static_cast<std::int64_t>(n);
  }
  // A file that grew while it was read is no longer the chunk alone.
  std::int64_t now = 0;
  return saved->Length(&now).ok() && now == length;
}

}  // namespace tobrisk
