#include "platform/command_line_splitter.h"

#include <gtest/gtest.h>

namespace tobrisk {
namespace {

using Args = std::vector<std::string>;

struct SplitCase {
  const char* command_line;
  Args arguments;
};

const SplitCase kCases[] = {
    {"Tobrisk.exe", {}},
    {"", {}},
    {"Tobrisk.exe a.jpg b.jpg", {"a.jpg", "b.jpg"}},
    {"\"C:\\Program Files\\Tobrisk.exe\" a.jpg", {"a.jpg"}},
    {"t  \t a.jpg\t\tb.jpg  ", {"a.jpg", "b.jpg"}},
    {"t \"my photos\\a b.jpg\"", {"my photos\\a b.jpg"}},
    {"t pre\"mid dle\"post x", {"premid dlepost", "x"}},
    {"t a.jpg \"\" b.jpg", {"a.jpg", "b.jpg"}},  // lone pair dropped
    {"t \"\" \"\" a.jpg", {"a.jpg"}},
    {"t a\"\"b", {"ab"}},           // pair inside an item
    {"t a.jpg \"", {"a.jpg"}},      // lone quote at the end
    {"t a.jpg \"\"\"", {"a.jpg"}},  // pair, then lone quote
    {"t \"unclosed stretch", {"unclosed stretch"}},
    {"t \" \"", {" "}},
    {"t -h /? --x", {"-h", "/?", "--x"}},
    {"t *.jpg ph?to.jpg", {"*.jpg", "ph?to.jpg"}},
    {"t a\001b\037c", {"a", "b", "c"}},  // control characters separate
    {"t \"a\tb\"", {"a\tb"}},
    {"t caf\xE9.jpg \xA9", {"caf\xE9.jpg", "\xA9"}},  // high bytes are ordinary
    {"t \\\"a b\\\"", {"\\a b\\"}},                   // no escape character
};

TEST(CommandLineSplitter, SplitsAsTheRulesSay) {
  for (const SplitCase& c : kCases) {
    EXPECT_EQ(SplitCommandLine(c.command_line), c.arguments) << c.command_line;
  }
}

// Each byte as the character of the same code (Latin-1).
std::wstring Widened(std::string_view text) {
  std::wstring wide;
  for (const char c : text) wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
  return wide;
}

TEST(CommandLineSplitter, SplitsTheWideFormByTheSameRules) {
  for (const SplitCase& c : kCases) {
    std::vector<std::wstring> arguments;
    for (const std::string& argument : c.arguments) arguments.push_back(Widened(argument));
    EXPECT_EQ(SplitCommandLine(Widened(c.command_line)), arguments) << c.command_line;
  }
  // No character outside ASCII is a quote or a blank, not even those that
  // an ANSI code page shows by one (the full-width quote, the ideographic
  // space), and a character of two units stays whole.
  EXPECT_EQ(SplitCommandLine(L"t p\u0142yta.jpg \"\u65e5 \u672c\" a\uff02b\u3000c x\U0001F642 y"),
            (std::vector<std::wstring>{L"p\u0142yta.jpg", L"\u65e5 \u672c", L"a\uff02b\u3000c",
                                       L"x\U0001F642", L"y"}));
}

TEST(CommandLineSplitter, NeverSplitsADoubleByteCharacter) {
  // A code page where 0x81 leads a two-byte character: its second byte may
  // be a blank or a quote in this test and still belongs to the character.
  const CharacterStep step = [](std::string_view text, std::size_t at) {
    return static_cast<unsigned char>(text[at]) == 0x81 ? at + 2 : at + 1;
  };
  EXPECT_EQ(SplitCommandLine("t a\x81 b c", step), (Args{"a\x81 b", "c"}));
  EXPECT_EQ(SplitCommandLine("t \"\x81\"x\" y", step), (Args{"\x81\"x", "y"}));
}

}  // namespace
}  // namespace tobrisk
