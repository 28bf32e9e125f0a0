// Whether the installer takes a folder for the registered installation's
// (an update) or for another one (Tobrisk is installed elsewhere) is the
// helper's "same-folder", run here as the installer runs it, over spellings
// that the system makes of one real folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"
#include "tests/support/win32/wide_names.h"

namespace {

using ::tobrisk::test_support::TempDir;
using ::tobrisk::test_support::Widened;

// The helper's Windows path (Wine maps the Linux root to Z:).
std::wstring HelperPath() {
  std::string path = TOBRISK_SETUP_HELPER;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return Widened(path.front() == '\\' ? "Z:" + path : path);
}

// `path` in double quotes on a command line: a backslash before the
// closing quote doubled, so that it does not escape the quote.
std::wstring Quoted(const std::wstring& path) {
  return L"\"" + path + (!path.empty() && path.back() == L'\\' ? L"\\" : L"") + L"\"";
}

// The helper's exit code for `same-folder a b`.
DWORD SameFolderExit(const std::wstring& a, const std::wstring& b) {
  std::wstring line = L"tobrisk-setup-helper same-folder " + Quoted(a) + L" " + Quoted(b);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(HelperPath().c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &process)) {
    ADD_FAILURE() << "cannot start the helper: " << GetLastError();
    return 2;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 2;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

std::wstring ShortPathOf(const std::wstring& path) {
  std::wstring short_path(MAX_PATH, L'\0');
  const DWORD length =
      GetShortPathNameW(path.c_str(), short_path.data(), static_cast<DWORD>(short_path.size()));
  if (length == 0 || length >= short_path.size()) return std::wstring();
  short_path.resize(length);
  return short_path;
}

TEST(SameFolderTest, EverySpellingOfTheRegisteredFolderIsThatFolder) {
  TempDir dir;
  const std::wstring top = Widened(dir.path().string());
  const std::wstring registered = top + L"\\Program Files Long\\Tobrisk Installation";
  const std::wstring other = top + L"\\Program Files Long\\Tobrisk Installation 2";
  ASSERT_TRUE(CreateDirectoryW((top + L"\\Program Files Long").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(registered.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(other.c_str(), nullptr));
  const std::wstring short_spelling = ShortPathOf(registered);
  ASSERT_FALSE(short_spelling.empty());
  ASSERT_NE(short_spelling, registered);  // the volume gives short names
  const std::wstring short_parent = ShortPathOf(top + L"\\Program Files Long");

  const struct {
    std::wstring given;
    DWORD exit_code;  // 0: the same folder, 1: another
  } cases[] = {
      {registered, 0},
      {short_spelling, 0},  // the 8.3 spelling: an update, not another folder
      {short_parent + L"\\Tobrisk Installation", 0},
      {registered + L"\\", 0},
      {registered + L"\\..\\Tobrisk Installation", 0},
      {other, 1},
      {ShortPathOf(other), 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameFolderExit(registered, c.given), c.exit_code)
        << std::string(c.given.begin(), c.given.end());
    EXPECT_EQ(SameFolderExit(c.given, registered), c.exit_code)
        << std::string(c.given.begin(), c.given.end());
  }
}

}  // namespace
