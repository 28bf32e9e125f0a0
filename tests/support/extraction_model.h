// What one call of ExtractFromFile must do with a given input, worked out
// the slow, literal way from the extraction rules alone: the one oracle that
// the scan tests, the fuzzer and the end-to-end tests compare the program
// with.
//
// It works on bytes in memory, one scan step at a time: each step is one
// 4-byte read at the position and, after a mismatch, one move back by three
// bytes; the peek, the choice of the output name, the copy through blocks of
// min(ChunkSize, 61440) bytes and the report lines follow the rules step by
// step. An exact read inside a chunk (the size field, a block of the copy)
// that comes up short puts the bytes it got into the output before the read
// error, so a cut chunk's output holds all of it that the input holds. At an "RF64" or "BW64" whose
// 20-byte header is whole, the chunk is saved from its tag to 8 + its 64-bit RIFF size (the rest of
// the input where that is 0), its format line read from its own fmt chunk. It shares no code with
// the core (no percentage, name or header helper), so a fault in one of those shows as a
// difference.
// Paths are taken byte by byte, "\", "/" and ":" separating folders.
//
// Failures it can tell from the bytes: the read error (size field or chunk
// cut short). A create, write, open or memory failure depends on the file
// layer, not on the bytes and the names, and is not modelled.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tobrisk::test_support {

struct ModelOutcome {
  // The sink's calls, in the form RecordingSink records them.
  std::vector<std::string> calls;
  // The bytes the console program writes to standard output for these
  // calls (progress texts ended by CR, lines by the line end given).
  std::string console;
  // Every output created, by its name as built from the path, with the
  // bytes it must hold, also a partial one.
  std::map<std::string, std::string> outputs;
  // The failure kind the call ends with ("EReadError"), or empty for none.
  std::string failure;
  // For a read error its whole message ("Stream read error").
  std::string message;
  // The call's result, the chunk count (0 after a failure).
  std::int32_t result = 0;
  // StepCounter after the call.
  std::int64_t step_counter = 0;
};

// `path` names the input, as handed to ExtractFromFile; `content` is its
// bytes, or nothing when no file exists under it (nothing at all, or a
// folder). `step_counter` is StepCounter before the call. `taken(name)`
// tells whether anything (a file, a folder, a link) is under an output name
// before the call: such a name is skipped. `line_end` ends the console's
// lines (CR LF on Windows, LF on Linux).
ModelOutcome ModelExtraction(const std::string& path, std::optional<std::string_view> content,
                             std::int64_t step_counter,
                             const std::function<bool(const std::string&)>& taken,
                             const std::string& line_end = "\r\n");

}  // namespace tobrisk::test_support
