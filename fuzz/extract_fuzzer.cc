// libFuzzer target: runs ExtractFromFile over generated inputs in a
// temporary folder and compares the sink's calls, the failure, the files
// left in the folder and StepCounter with what the model derives from the
// input.
//
// An input is laid out as
//   byte 0   bits 0 to 3: which output names exist before the call: bits 0
//            to 2 are files in_1.wav to in_3.wav, bit 3 makes in_4.wav a
//            folder, which takes the name as a file does; bits 4 to 7: the scan window, 0 for the
//            program's own (through ExtractFromFile), otherwise one of kSmallWindows, so that tags,
//            partial tags and chunks meet window ends
//   byte 1   StepCounter before the call (the carry from an earlier input):
//            0 to 127 as they are, 128 to 255 in steps of 32 up to 4064, so
//            that inputs of every length the fuzzer makes see counts below
//            and above their size div 30
//   rest     the content of in.jpg
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "core/errors.h"
#include "core/extract_from_file.h"
#include "core/extract_with_window.h"
#include "core/file_system.h"
#include "core/step_counter.h"
#include "tests/support/extraction_model.h"
#include "tests/support/files.h"
#include "tests/support/recording_sink.h"

namespace {

namespace fs = std::filesystem;
using tobrisk::test_support::FolderContents;
using tobrisk::test_support::WriteFile;

// A fresh folder for one input, removed with everything in it afterwards
// (libFuzzer ends without running exit handlers, so nothing may wait for
// the end of the process).
class Folder {
 public:
  Folder() {
    std::string name = (fs::temp_directory_path() / "tobrisk-fuzz-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) std::abort();
    path_ = name;
  }
  ~Folder() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void Check(bool holds, const char* what, const std::string& detail = "") {
  if (holds) return;
  std::fprintf(stderr, "mismatch: %s\n%s\n", what, detail.c_str());
  std::abort();
}

std::string Joined(const std::vector<std::string>& calls) {
  std::string text;
  for (const std::string& call : calls) text += "  " + call + "\n";
  return text;
}

std::string OutputName(int number) { return "in_" + std::to_string(number) + ".wav"; }

// Window sizes in bytes for the values 1 to 15 of byte 0's upper half: the
// smallest there is (one tag), sizes around powers of two, and odd ones.
constexpr std::size_t kSmallWindows[15] = {4, 5, 6, 7, 8, 9, 12, 16, 17, 24, 31, 32, 33, 48, 64};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const Folder scratch;
  const fs::path& folder = scratch.path();
  const unsigned existing = data[0] & 0x0Fu;
  const unsigned window = data[0] >> 4;
  const std::string content(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string path = (folder / "in.jpg").string();

  WriteFile(path, content);
  for (int number = 1; number <= 3; ++number) {
    if (existing & (1u << (number - 1))) {
      WriteFile((folder / OutputName(number)).string(), "older " + std::to_string(number));
    }
  }
  if (existing & 8u) fs::create_directory(folder / OutputName(4));
  const std::map<std::string, std::string> before = FolderContents(folder);

  // A folder takes an output name as a file does.
  const auto taken = [&](const std::string& name) {
    return before.count(fs::path(name).filename().string()) != 0;
  };
  const std::int64_t carried = data[1] < 128 ? data[1] : (data[1] - 128) * 32;
  const tobrisk::test_support::ModelOutcome model =
      tobrisk::test_support::ModelExtraction(path, content, carried, taken);

  tobrisk::StepCounter = carried;
  tobrisk::test_support::RecordingSink sink;
  std::string failure;
  try {
    if (window == 0) {
      tobrisk::ExtractFromFile(path, sink);
    } else {
      tobrisk::ExtractFromFileWithWindow(path, sink, tobrisk::PlatformFileSystem(),
                                         kSmallWindows[window - 1]);
    }
  } catch (const tobrisk::Exception& e) {
    failure = e.KindName();
    Check(e.Message() == "Stream read error", "read error message", e.Message());
  }

  Check(sink.calls == model.calls, "sink calls",
        "got:\n" + Joined(sink.calls) + "expected:\n" + Joined(model.calls));
  Check(failure == model.failure, "failure kind", failure + " vs " + model.failure);
  Check(tobrisk::StepCounter == model.step_counter, "StepCounter",
        std::to_string(tobrisk::StepCounter) + " vs " + std::to_string(model.step_counter));
  std::map<std::string, std::string> expected = before;
  for (const auto& [name, bytes] : model.outputs) {
    Check(before.count(fs::path(name).filename().string()) == 0, "output over an existing name",
          name);
    expected[fs::path(name).filename().string()] = bytes;
  }
  Check(FolderContents(folder) == expected, "files left in the folder");
  return 0;
}
