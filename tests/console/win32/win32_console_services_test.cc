// Console and process services on Windows that can be observed in process:
// the banner's code page, the module name, image offsets and the OEM
// conversion of standard error.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "console/console_services.h"
#include "core/errors.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace tobrisk {
namespace {

TEST(Win32ConsoleServices, BannerIsInCodePage1250) {
  // U+00E1 and U+0159: the first is E1 in 1250 as in Latin-1, the second
  // exists only in the Central European code page (F8).
  EXPECT_EQ(BannerBytes("by Petr Nov\xC3\xA1k"), "by Petr Nov\xE1k");
  EXPECT_EQ(BannerBytes(std::string("\xC5\x99") + "ASCII"), std::string("\xF8") + "ASCII");
}

TEST(Win32ConsoleServices, ModuleNameIsTheExecutablesFileName) {
  EXPECT_EQ(ModuleFileName(), "console_win32_tests.exe");
}

TEST(Win32ConsoleServices, AddressesBecomeOffsetsIntoTheImage) {
  const auto base = reinterpret_cast<const std::uint8_t*>(GetModuleHandleA(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  const std::uint32_t image_size = nt->OptionalHeader.SizeOfImage;

  std::uint32_t offset = 0;
  try {
    Raise<EReadError>();
  } catch (const Exception& failure) {
    offset = ImageOffset(failure.RaiseAddress());
  }
  EXPECT_GE(offset, nt->OptionalHeader.BaseOfCode);
  EXPECT_LT(offset, image_size);
  EXPECT_EQ(ImageOffset(base + 0x1234), 0x1234u);
  EXPECT_EQ(ImageOffset(nullptr), 0u);
}

TEST(Win32ConsoleServices, StandardErrorGetsTheReportInTheOemCodePage) {
  test_support::TempDir dir;
  const std::string path = dir / "err.txt";
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, FALSE};
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  const HANDLE saved = GetStdHandle(STD_ERROR_HANDLE);
  SetStdHandle(STD_ERROR_HANDLE, file);
  const std::string ansi = "Cannot open file \"C:\\caf\xE9.jpg\".\r\n";
  WriteToStandardError(ansi);
  SetStdHandle(STD_ERROR_HANDLE, saved);
  CloseHandle(file);

  // The same text taken through UTF-16 into the OEM code page.
  wchar_t wide[128];
  const int length =
      MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide, 128);
  char oem[128];
  const int oem_length = WideCharToMultiByte(CP_OEMCP, 0, wide, length, oem, 128, nullptr, nullptr);
  const std::string expected(oem, static_cast<std::size_t>(oem_length));
  ASSERT_NE(expected, ansi) << "the two code pages agree; nothing to see";
  EXPECT_EQ(test_support::ReadFile(path), expected);
}

}  // namespace
}  // namespace tobrisk
