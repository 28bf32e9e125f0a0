// The file services the extraction core relies on. One implementation per
// platform (posix/, win32/), chosen by the build; the core above this
// interface is the same everywhere.
//
// No operation throws: a failure comes back as an IoStatus with the system's
// code and text, and the core decides which failure kind it becomes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/io_status.h"

namespace tobrisk {

// An input opened for reading. While it is open other processes may read
// the file but not write it. Destroying it closes the file; that never fails.
class InputFile {
 public:
  virtual ~InputFile() = default;

  // Sets `length` to the length in bytes, measured now; fails when the
  // system cannot tell.
  virtual IoStatus Length(std::int64_t* length) = 0;

  // Reads up to `count` bytes at `offset` into `buffer` and sets `got` to
  // the number of bytes delivered, which is less than `count` only at the
  // end of the file. Fails when the system reports a read failure; `got` is
  // then 0 and nothing in `buffer` counts.
  virtual IoStatus ReadAt(std::int64_t offset, void* buffer, std::size_t count,
                          std::size_t* got) = 0;

  // Makes the `count` bytes at `offset` readable in memory, read-only, and
  // returns where they start, or null when the file is not mapped here (the
  // platform has no guarded views, the filesystem cannot map, no address
  // space is left); the bytes are then read with ReadAt. `offset` is a
  // multiple of kViewAlignment and the bytes lie inside the length measured.
  // The view lasts until the next View call or the file's end. Its bytes
  // may only be searched through FindTagInView: a file cut under a view
  // makes touching it fault.
  virtual const std::uint8_t* View(std::int64_t offset, std::size_t count) = 0;

  // FindTag over `count` starts at `data`, which lies with the starts'
  // three bytes beyond inside the current view. Sets `found` and returns
  // true, or returns false when the file could not deliver those bytes (it
  // was cut while they were searched): the read error.
  virtual bool FindTagInView(const std::uint8_t* data, std::size_t count, std::size_t* found) = 0;

  // The first offset at or after `offset` (inside the file) that may hold
  // data: everything in between is a hole, which reads as zeros. At or
  // beyond the file's end when nothing but holes follows; `offset` itself
  // where the filesystem cannot tell.
  virtual std::int64_t NextData(std::int64_t offset) = 0;

  // The first offset after `offset`, an offset of data, where a hole or the
  // file's end starts; at or beyond the file's end where the filesystem
  // cannot tell.
  virtual std::int64_t NextHole(std::int64_t offset) = 0;

  // The file of the platform's layer under any wrappers, for operations
  // between two of its files (OutputFile::CopyFrom).
  virtual InputFile& Innermost() { return *this; }
};

// Views start at multiples of this, which is a multiple of every page size
// the platforms have.
inline constexpr std::int64_t kViewAlignment = std::int64_t{64} << 10;

// What a copy inside the system (OutputFile::CopyFrom) came to.
enum class KernelCopy {
  kCopied,        // `copied` bytes went; fewer than asked means the input ended
  kNotSupported,  // the system cannot copy between these files: read and write
  kFailed,        // the copy failed after `copied` bytes; the status says why
};

// An output created for writing, used by nobody else while it is open.
// Written bytes reach the file at once.
class OutputFile {
 public:
  // Closes the file unless Close did, and ignores how that went: this is
  // the way out after a failure, which is then the one that counts.
  virtual ~OutputFile() = default;

  // Appends all `count` bytes; fails when the file could not take them all
  // (what it did take stays in the file).
  virtual IoStatus Write(const void* data, std::size_t count) = 0;

  // Appends up to `count` bytes of `input` from `offset`, copied by the
  // system without passing through this process, and sets `copied` to the
  // number appended. Bytes appended before a failure stay in the file.
  virtual KernelCopy CopyFrom(InputFile& input, std::int64_t offset, std::size_t count,
                              std::size_t* copied, IoStatus* status) = 0;

  // Closes the file, once; fails when the system reports that closing
  // failed, which on some filesystems (network, FUSE, quotas) means that
  // written bytes were lost. The file is released either way; nothing may
  // be called afterwards.
  virtual IoStatus Close() = 0;
};

// What the existence test found under a path.
enum class Existence {
  kMissing,  // nothing, or a directory
  kFile,     // an entry that is not a directory, whether or not it can be
             // reached (a loop of links, a file the system cannot read)
  kUnknown,  // the system could not look (no search permission on a
             // folder, a name too long); opening or creating it tells why
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Looks at what is under `path` without opening it. Only when the system
  // says that nothing is there (or finds a directory) is it kMissing.
  virtual Existence TestExistence(const std::string& path) = 0;

  // Opens an existing file for reading into `file`; anything but a regular
  // file (on Windows a disk file) is refused. On failure `file` stays null
  // and the status tells the reason in the system's words.
  virtual IoStatus OpenForReading(const std::string& path, std::unique_ptr<InputFile>* file) = 0;

  // Opens for reading into `file` the regular file that is itself under
  // `path`, to compare it with a chunk: never one that a link or a
  // reparse point leads to, never a folder or a device, and without
  // waiting for anything. On failure `file` stays null.
  virtual IoStatus OpenForComparing(const std::string& path, std::unique_ptr<InputFile>* file) = 0;

  // Creates a new file into `file`; never replaces or writes through
  // anything that exists under `path`. On failure `file` stays null.
  virtual IoStatus CreateNew(const std::string& path, std::unique_ptr<OutputFile>* file) = 0;

  // The path resolved against the current directory, for messages.
  virtual std::string FullPath(const std::string& path) = 0;
};

// The file services of the platform this program was built for.
FileSystem& PlatformFileSystem();

}  // namespace tobrisk
