#include "core/extract_from_file.h"
#include "core/extract_with_window.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "core/chunk_report.h"
#include "core/errors.h"
#include "core/find_tag.h"
#include "core/format_percent.h"
#include "core/free_output_name.h"
#include "core/path_names.h"
#include "core/rf64_chunk.h"
#include "core/saved_copy.h"
#include "core/scan_ways.h"
#include "core/step_counter.h"
#include "core/wave_header.h"
#include "platform/thread_cpu_time.h"

namespace tobrisk {
namespace {

constexpr std::uint8_t kTag[4] = {'R', 'I', 'F', 'F'};
constexpr std::size_t kCopyBlock = 61440;
// The scan reads the input through a window of this size; the tag search
// runs over it in memory instead of one read per step. Reads this large
// cost the system little per byte (smaller ones measured slower, larger
// ones no faster), and the window stays far below the memory bound.
constexpr std::size_t kScanWindow = std::size_t{1} << 20;
// Where the file layer maps the input, the search runs over views of this
// span instead wherever they cost less than reads (ScanWays): no copy into
// the process at all. Larger views measured no faster, and one stays,
// with the window beside it, well below the memory bound.
constexpr std::size_t kViewSpan = std::size_t{8} << 20;
// Chunks are copied by the system in blocks of this size where it can;
// each block is one wait at most for an interruption (see the console's
// ReportKeepingFileSystem).
constexpr std::size_t kKernelCopyBlock = std::size_t{1} << 20;

void ReadExactly(InputFile& input, std::int64_t offset, void* buffer, std::size_t count) {
  std::size_t got = 0;
  if (!input.ReadAt(offset, buffer, count, &got).ok() || got != count) {
    Raise<EReadError>();
  }
}

// Reads up to `count` bytes and returns how many there were; a failure of
// the read itself is the read error.
std::size_t ReadUpTo(InputFile& input, std::int64_t offset, void* buffer, std::size_t count) {
  std::size_t got = 0;
  if (!input.ReadAt(offset, buffer, count, &got).ok()) Raise<EReadError>();
  return got;
}

void WriteExactly(OutputFile& output, const void* data, std::size_t count) {
  if (!output.Write(data, count).ok()) Raise<EWriteError>();
}

// The part of the input that the tag search looks at: a read-only view of
// the file where the file layer maps it, else a buffer read from it; where
// it maps, `ways` chooses part by part and is told what each part cost.
// Holes of a sparse input, which read as zeros and so hold no tag, are
// stepped over without being looked at.
class ScanWindow {
 public:
  // `capacity` is at least 4, the bytes of one tag; `view_span` is a
  // multiple of kViewAlignment.
  ScanWindow(InputFile& input, std::int64_t size, std::size_t capacity, std::size_t view_span,
             ScanWays& ways)
      : input_(input), size_(size), capacity_(capacity), view_span_(view_span), ways_(ways) {}

  // First offset q in [from, to) at which a tag starts, or `to`. Every q
  // looked at must have its four bytes inside the input.
  std::int64_t FindTagBetween(std::int64_t from, std::int64_t to) {
    Resume();
    while (from < to) {
      from = PastHole(from);
      if (from >= to) break;
      Load(from, to);
      const std::int64_t last_start = std::min(to, start_ + length_ - 3);
      const auto count = static_cast<std::size_t>(last_start - from);
      const std::size_t found = Search(data_ + (from - start_), count);
      part_bytes_ += static_cast<std::int64_t>(count);
      if (found < count) {
        Pause(true);
        return from + static_cast<std::int64_t>(found);
      }
      from = last_start;
    }
    Pause(false);
    return to;
  }

  bool TagAt(std::int64_t offset) {
    // Four bytes of a hole are zeros.
    if (PastHole(offset) > offset) return false;
    Resume();
    Load(offset, offset + 1);
    const bool tag = Search(data_ + (offset - start_), 1) == 0;
    Pause(tag);
    return tag;
  }

  // Whether the tag just found at `offset` is "RIFF" rather than one of
  // the RF64 tags. A view's bytes are touched by the search alone: where
  // the input is mapped, the tag is read.
  bool RiffAt(std::int64_t offset) {
    if (!mapped_) return IsTag(data_ + (offset - start_));
    std::uint8_t tag[4];
    ReadExactly(input_, offset, tag, sizeof tag);
    return IsTag(tag);
  }

  // Whether some of the input was looked at through views.
  bool viewed() const { return viewed_; }
  // Whether some of the input was taken for a hole without being read.
  bool stepped_over_holes() const { return stepped_over_holes_; }

 private:
  std::size_t Search(const std::uint8_t* data, std::size_t count) {
    if (!mapped_) return FindTag(data, count);
    std::size_t found = 0;
    if (!input_.FindTagInView(data, count, &found)) Raise<EReadError>();
    return found;
  }

  // The cost of a part: the time the scan spends in this window from the
  // part's making to the next part's. Between two calls the clock is
  // stopped (the scan copies a chunk or gives a report there); a part in
  // which more than kPauses tags were found is not measured, so that an
  // input of chunks close together costs few readings of the clock (the
  // reports, about thirty an input, are always paused over).
  static constexpr int kPauses = 4;

  void Resume() {
    if (!reading_ && part_measured_ && running_since_ < 0) running_since_ = ways_.Now();
  }

  // `tag`: the search stops at a tag, whose chunk is copied next.
  void Pause(bool tag) {
    if (running_since_ < 0) return;
    part_cost_ += ways_.Now() - running_since_;
    running_since_ = -1;
    if (tag && ++pauses_ > kPauses) part_measured_ = false;
  }

  // Tells the ways what the part before cost, where it was measured, and
  // starts measuring the next part.
  void PartStarts() {
    const std::int64_t now = ways_.Now();
    if (running_since_ >= 0) part_cost_ += now - running_since_;
    if (part_measured_ && part_bytes_ > 0) ways_.Spent(mapped_, part_bytes_, part_cost_);
    running_since_ = now;
    part_cost_ = 0;
    part_bytes_ = 0;
    pauses_ = 0;
    part_measured_ = true;
  }

  // `from` itself, or where the tags after the hole it lies in may start:
  // a tag needs four bytes, so the last three of a hole may begin one.
  std::int64_t PastHole(std::int64_t from) {
    if (from >= data_start_ && from < data_end_) return from;
    const std::int64_t data = std::min(input_.NextData(from), size_);
    const std::int64_t next = std::max(from, data - 3);
    if (next > from) stepped_over_holes_ = true;
    data_start_ = next;
    data_end_ = data < size_ ? std::min(std::max(input_.NextHole(data), data + 1), size_) : size_;
    // Where the filesystem cannot tell, everything counts as data.
    data_end_ = std::max(data_end_, next + 1);
    return next;
  }

  // Makes the window hold the bytes of the tags that start at `from`, and as
  // many after it as fit, but no further than the four bytes of the tag that
  // would start just before `to` (a view, which costs nothing until touched,
  // may reach further) nor than the three bytes past the data around `from`.
  void Load(std::int64_t from, std::int64_t to) {
    if (from >= start_ && from + 4 <= start_ + length_) return;
    const std::int64_t end = std::min(size_, data_end_ + 3);
    if (!reading_) PartStarts();
    if (!reading_ && ways_.ViewNext()) {
      const std::int64_t view_start = from / kViewAlignment * kViewAlignment;
      const std::int64_t view_end =
          std::min(end, std::max(view_start + static_cast<std::int64_t>(view_span_) + 3, from + 4));
      const std::uint8_t* view =
          input_.View(view_start, static_cast<std::size_t>(view_end - view_start));
      if (view != nullptr) {
        // Every view but the first also pays for unmapping the one before
        // it: the first is not measured, or views would seem cheaper.
        if (!viewed_) part_measured_ = false;
        mapped_ = true;
        viewed_ = true;
        data_ = view;
        start_ = view_start;
        length_ = view_end - view_start;
        return;
      }
      // Not mapped here: the rest of the input is read.
      reading_ = true;
    }
    // Read. The view made last, if any, stays until the next view or the
    // input's end: the bound on memory counts one view and this buffer.
    mapped_ = false;
    length_ = 0;
    if (!buffer_) {
      buffer_.reset(new (std::nothrow) std::uint8_t[capacity_]);
      if (!buffer_) Raise<EOutOfMemory>();
      // The part that fills a new buffer also pays for its pages.
      part_measured_ = false;
    }
    const std::int64_t wanted =
        std::min<std::int64_t>({static_cast<std::int64_t>(capacity_), end - from, to - from + 3});
    // The input was measured once; a file that shrinks under the scan is a
    // read failure, not a shorter scan.
    ReadExactly(input_, from, buffer_.get(), static_cast<std::size_t>(wanted));
    data_ = buffer_.get();
    start_ = from;
    length_ = wanted;
  }

  InputFile& input_;
  const std::int64_t size_;
  const std::size_t capacity_;
  const std::size_t view_span_;
  ScanWays& ways_;
  // The bytes of [start_, start_ + length_): the view's or the buffer's.
  const std::uint8_t* data_ = nullptr;
  std::int64_t start_ = 0;
  std::int64_t length_ = 0;
  bool mapped_ = false;
  bool viewed_ = false;
  bool stepped_over_holes_ = false;
  // The input is not mapped here: every part is read.
  bool reading_ = false;
  std::unique_ptr<std::uint8_t[]> buffer_;
  // The measure of the part now: the cost so far, the clock since the
  // search last resumed (-1 while stopped), the bytes searched, how often
  // the search stopped at a tag, and whether the part is measured at all.
  std::int64_t part_cost_ = 0;
  std::int64_t running_since_ = -1;
  std::int64_t part_bytes_ = 0;
  int pauses_ = 0;
  bool part_measured_ = false;
  // The run of data the scan is in, from the last three bytes of the hole
  // before it to where a hole or the end of the input starts; empty before
  // the first look.
  std::int64_t data_start_ = 0;
  std::int64_t data_end_ = 0;
};

class Extraction {
 public:
  Extraction(const std::string& path, ExtractionSink& sink, FileSystem& files, InputFile& input,
             std::size_t window_size, std::size_t view_span, ScanWays& ways,
             std::int64_t last_number, const ExtractionOptions& options)
      : base_(RemoveExtension(path)),
        sink_(sink),
        files_(files),
        input_(input),
        window_size_(window_size),
        view_span_(view_span),
        ways_(ways),
        options_(options),
        last_number_(last_number) {}

  // The scan loop over one input: each step increments StepCounter, gives a
  // progress report when the counter passes size div 30, and examines the
  // tag at the step's offset. Runs of steps without a report and without a
  // tag are taken in one go; the counter and the reports come out as if
  // every step had been made one by one.
  void Scan() {
    std::int64_t size = 0;
    if (!input_.Length(&size).ok()) Raise<EReadError>();
    size_ = size;
    const std::int64_t limit = size - 4;
    const std::int64_t report_after = size / 30;
    ScanWindow window(input_, size, window_size_, view_span_, ways_);
    std::int64_t position = 0;
    while (position < limit) {
      // The step that gives the next report is the k-th from here.
      const std::int64_t k = StepCounter >= report_after ? 1 : report_after - StepCounter + 1;
      const std::int64_t report_at = position + k - 1;
      const std::int64_t stop = std::min(report_at, limit);
      const std::int64_t tag = window.FindTagBetween(position, stop);
      if (tag < stop) {
        StepCounter += tag - position + 1;
        position = ExtractAt(window, tag);
        continue;
      }
      StepCounter += stop - position;
      position = stop;
      if (position >= limit) break;
      // The reporting step itself.
      ++StepCounter;
      sink_.ShowProgress("Working [" + FormatPercent(position, size) + "%]");
      StepCounter = 0;
      position = window.TagAt(position) ? ExtractAt(window, position) : position + 1;
    }
    // A file cut inside the last page of a view gives no fault there: the
    // rest of that page reads as zeros; one cut inside a hole that was
    // stepped over is never read at all. Measured again, it is the read
    // error it would have been when read.
    if (window.viewed() || window.stepped_over_holes()) {
      std::int64_t now = 0;
      if (!input_.Length(&now).ok() || now < size) Raise<EReadError>();
    }
  }

  std::int32_t chunk_count() const { return chunk_count_; }

 private:
  // What an output begins with and what is copied after it, read before the
  // output is made: the tag; the fields after it that the chunk's length
  // comes from, as far as the input holds them; the bytes that follow them;
  // and the header its format line is read from.
  struct ChunkHead {
    std::uint8_t tag[4];
    std::uint8_t fields[kRf64HeadSize - 4];
    std::size_t width;  // the fields' bytes
    std::size_t got;    // of which the input holds so many
    std::uint64_t body;
    WaveHeader format;
  };

  // Saves the chunk whose tag the search found at `tag`; returns where the
  // scan goes on: just past the chunk, or at the next byte where the tag
  // begins no chunk (an RF64 tag without the rest of its header).
  std::int64_t ExtractAt(ScanWindow& window, std::int64_t tag) {
    if (window.RiffAt(tag)) return ExtractChunk(tag, RiffHead(tag));
    std::uint8_t header[kRf64HeaderSize];
    if (ReadUpTo(input_, tag, header, sizeof header) < sizeof header || !IsRf64Header(header)) {
      return tag + 1;
    }
    return ExtractChunk(tag, Rf64Head(tag, header));
  }

  // A RIFF chunk's head. Its header is peeked at with a plain read, so a
  // short one replaces only the bytes there are, and a failed one none; the
  // size field is the peek's first four bytes, which it read at the same
  // offset, rather than a second read.
  ChunkHead RiffHead(std::int64_t tag) {
    std::uint8_t peek[WaveHeader::kSize];
    std::size_t got = 0;
    if (!input_.ReadAt(tag + 4, peek, sizeof peek, &got).ok()) got = 0;
    std::memcpy(header_.bytes.data(), peek, got);
    ChunkHead head{};
    std::memcpy(head.tag, kTag, sizeof kTag);
    head.width = 4;
    head.got = std::min<std::size_t>(got, head.width);
    std::memcpy(head.fields, peek, head.got);
    if (head.got == head.width) head.body = LittleEndian32(peek);
    head.format = header_;
    return head;
  }

  // An RF64 chunk's head, from its `header` and the RIFF size after it. Its
  // format comes from its own fmt chunk; the header that RIFF chunks keep
  // from one to the next stays as it was.
  ChunkHead Rf64Head(std::int64_t tag, const std::uint8_t* header) {
    ChunkHead head{};
    std::memcpy(head.tag, header, 4);
    std::memcpy(head.fields, header + 4, kRf64HeaderSize - 4);
    head.width = kRf64HeadSize - 4;
    std::uint8_t riff_size[kRf64HeadSize - kRf64HeaderSize];
    std::size_t got = 0;
    const std::int64_t riff_size_at = tag + static_cast<std::int64_t>(kRf64HeaderSize);
    if (!input_.ReadAt(riff_size_at, riff_size, sizeof riff_size, &got).ok()) got = 0;
    std::memcpy(head.fields + (kRf64HeaderSize - 4), riff_size, got);
    head.got = kRf64HeaderSize - 4 + got;
    if (head.got < head.width) return head;
    const std::uint64_t length = Rf64ChunkLength(LittleEndian64(riff_size), tag, size_);
    head.body = length - kRf64HeadSize;
    const std::uint64_t in_input = static_cast<std::uint64_t>(size_ - tag);
    head.format =
        Rf64ChunkFormat(input_, tag, tag + static_cast<std::int64_t>(std::min(length, in_input)));
    return head;
  }

  // Extracts the chunk whose tag starts at `tag` and whose head is `head`;
  // returns the offset just past it, where the scan goes on.
  std::int64_t ExtractChunk(std::int64_t tag, const ChunkHead& head) {
    const std::int64_t body_start = tag + 4 + static_cast<std::int64_t>(head.width);
    // Fields cut short, or a body that reaches past the input, is a chunk
    // cut short: its bytes run to the end of the input.
    const bool cut =
        head.got < head.width || head.body > static_cast<std::uint64_t>(size_ - body_start);
    const std::int64_t end = cut ? size_ : body_start + static_cast<std::int64_t>(head.body);

    SavedChunkTest saved;
    if (options_.pass_over_saved) {
      saved = [this, tag, end](const std::string& candidate) {
        return HoldsChunk(files_, candidate, input_, tag, end - tag);
      };
    }
    CreatedOutput created = CreateFreeOutput(files_, base_, last_number_, saved);
    last_number_ = created.name.number;
    const std::string& name = created.name.path;
    if (!created.status.ok()) {
      Raise<EFCreateError>(CreateErrorMessage(files_.FullPath(name), created.status.text()));
    }
    if (options_.chunk_in_hand != nullptr) *options_.chunk_in_hand = name;
    if (created.name.saved) {
      // Found as an extraction would have left it: a cut chunk then ends
      // the input with the read error, before its report, as its copy did.
      if (cut) Raise<EReadError>();
      ReportSavedChunk(sink_, head.format, name);
      ++chunk_count_;
      if (options_.chunk_in_hand != nullptr) options_.chunk_in_hand->clear();
      return end;
    }
    const std::unique_ptr<OutputFile> output = std::move(created.file);
    WriteExactly(*output, head.tag, sizeof head.tag);
    // Fewer bytes of the fields than their width is the read error of
    // reading them exactly, once the bytes there are have gone to the output
    // like every byte of the chunk the input holds.
    WriteExactly(*output, head.fields, head.got);
    if (head.got < head.width) Raise<EReadError>();
    Copy(body_start, head.body, *output);

    ReportExtractedChunk(sink_, head.format, name);
    ++chunk_count_;
    // A close that fails may have lost written bytes: the write error, here
    // and not later. On every other way out the output is closed by its
    // destructor, and the failure that led there is the one that counts.
    if (!output->Close().ok()) Raise<EWriteError>();
    if (options_.chunk_in_hand != nullptr) options_.chunk_in_hand->clear();
    // The copy got every byte of the body, so this lies inside the input.
    return body_start + static_cast<std::int64_t>(head.body);
  }

  // Copies `count` bytes from `offset`, by the system where it can, block
  // by block. A block that the input cannot fill is copied as far as it got
  // before the read error, so a cut chunk leaves every byte the input holds
  // in the output.
  void Copy(std::int64_t offset, std::uint64_t count, OutputFile& output) {
    std::uint64_t left = count;
    while (left > 0) {
      const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(left, kKernelCopyBlock));
      std::size_t copied = 0;
      IoStatus status;
      const KernelCopy result = output.CopyFrom(input_, offset, n, &copied, &status);
      offset += static_cast<std::int64_t>(copied);
      left -= copied;
      if (result == KernelCopy::kNotSupported) break;
      if (result == KernelCopy::kCopied) {
        if (copied < n) Raise<EReadError>();
        continue;
      }
      // The system's copy does not say whether reading or writing failed:
      // the rest of the block once more through a buffer tells.
      const std::size_t rest = n - copied;
      CopyThroughBuffer(offset, rest, output);
      offset += static_cast<std::int64_t>(rest);
      left -= rest;
    }
    CopyThroughBuffer(offset, left, output);
  }

  // Copies `count` bytes from `offset` through one buffer, block by block:
  // each block is read exactly and then written. A block that the input
  // cannot fill is written as far as it got before the read error.
  void CopyThroughBuffer(std::int64_t offset, std::uint64_t count, OutputFile& output) {
    if (count == 0) return;
    const auto block = static_cast<std::size_t>(std::min<std::uint64_t>(count, kCopyBlock));
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[block]);
    if (!buffer) Raise<EOutOfMemory>();
    std::uint64_t left = count;
    while (left > 0) {
      const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(left, block));
      const std::size_t got = ReadUpTo(input_, offset, buffer.get(), n);
      WriteExactly(output, buffer.get(), got);
      if (got < n) Raise<EReadError>();
      offset += static_cast<std::int64_t>(n);
      left -= n;
    }
  }

  const std::string base_;
  ExtractionSink& sink_;
  FileSystem& files_;
  InputFile& input_;
  const std::size_t window_size_;
  const std::size_t view_span_;
  ScanWays& ways_;
  const ExtractionOptions& options_;
  // The input's length, measured once when the scan starts.
  std::int64_t size_ = 0;
  // Kept from one chunk to the next on purpose: a chunk whose header is
  // cut short by the end of the file replaces only the bytes it has, and
  // reports the rest as the previous chunk left them.
  WaveHeader header_;
  std::int32_t chunk_count_ = 0;
  // The number in the last output name chosen in this call.
  std::int64_t last_number_;
};

std::int32_t Extract(const std::string& path, ExtractionSink& sink, FileSystem& files,
                     std::size_t window_size, std::size_t view_span, ScanWays& ways,
                     std::int64_t last_number, const ExtractionOptions& options) {
  if (options.chunk_in_hand != nullptr) options.chunk_in_hand->clear();
  // Only what is known to be missing is reported as missing; an input that
  // cannot be reached goes on to the open, which says why.
  if (files.TestExistence(path) == Existence::kMissing) {
    sink.WriteLine("FAILED: File " + path + " does not exist!");
    return 0;
  }
  sink.FileStarted(path);
  std::unique_ptr<InputFile> input;
  if (const IoStatus opened = files.OpenForReading(path, &input); !opened.ok()) {
    Raise<EFOpenError>(OpenErrorMessage(files.FullPath(path), opened.text()));
  }
  sink.ScanStarted();
  std::int32_t chunk_count = 0;
  try {
    Extraction extraction(path, sink, files, *input, std::max<std::size_t>(window_size, 4),
                          view_span, ways, last_number, options);
    extraction.Scan();
    chunk_count = extraction.chunk_count();
  } catch (...) {
    // Clean up in order, then let the failure go on. Should ScanEnded throw,
    // its failure replaces this one.
    input.reset();
    sink.ScanEnded();
    throw;
  }
  input.reset();
  sink.ScanEnded();
  sink.ScanFinished();
  if (chunk_count > 0) {
    sink.WriteLine("SUCCESS: Wav files extracted: " + std::to_string(chunk_count) + " from " +
                   FileNamePart(path));
  } else {
    sink.WriteLine("FAILED: Wav data was not found in the input file.");
  }
  return chunk_count;
}

// The span of the views for a read window of `window_size`: the window
// rounded up to a multiple of kViewAlignment, at most the programs' span.
std::size_t ViewSpanFor(std::size_t window_size) {
  const auto alignment = static_cast<std::size_t>(kViewAlignment);
  return std::max<std::size_t>(
      alignment, (std::min(window_size, kViewSpan) + alignment - 1) / alignment * alignment);
}

}  // namespace

std::int32_t ExtractFromFileWithWindow(const std::string& path, ExtractionSink& sink,
                                       FileSystem& files, std::size_t window_size, ScanWays& ways,
                                       std::int64_t last_number) {
  return Extract(path, sink, files, window_size, ViewSpanFor(window_size), ways, last_number, {});
}

std::int32_t ExtractFromFileWithWindow(const std::string& path, ExtractionSink& sink,
                                       FileSystem& files, std::size_t window_size,
                                       std::int64_t last_number, const ExtractionOptions& options) {
  MeasuredScanWays ways(&ThreadCpuTime);
  return Extract(path, sink, files, window_size, ViewSpanFor(window_size), ways, last_number,
                 options);
}

std::int32_t ExtractFromFile(const std::string& path, ExtractionSink& sink, FileSystem& files) {
  return ExtractFromFile(path, sink, files, {});
}

std::int32_t ExtractFromFile(const std::string& path, ExtractionSink& sink, FileSystem& files,
                             const ExtractionOptions& options) {
  MeasuredScanWays ways(&ThreadCpuTime);
  return Extract(path, sink, files, kScanWindow, kViewSpan, ways, 0, options);
}

std::int32_t ExtractFromFile(const std::string& path, ExtractionSink& sink) {
  return ExtractFromFile(path, sink, PlatformFileSystem());
}

}  // namespace tobrisk
