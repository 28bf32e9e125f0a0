/*
 * Cuts a command line into items with one template for both the byte and the wide form. Splitter
 * holds the text and a position that only moves forward: each Next skips what lies before an item,
 * then collects it. Split drops the first item and gathers the others until Next has nothing left
 * or gives an empty one.
 */
#include "platform/command_line_splitter.h"

#include <optional>

namespace tobrisk {
namespace {

bool IsSeparator(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 1 && code <= 32;
}
bool IsSeparator(wchar_t c) { return c >= 1 && c <= 32; }

// One character a step: the wide form's.
std::size_t WideStep(std::wstring_view, std::size_t at) { return at + 1; }

template <typename Char>
class Splitter {
 public:
  using Text = std::basic_string_view<Char>;
  using Step = std::size_t (*)(Text text, std::size_t at);

  Splitter(Text text, Step step) : text_(text), step_(step) {}

  // The next item, or nothing at the end of the command line.
  std::optional<std::basic_string<Char>> Next() {
    // Repeats because a dropped pair may be followed by more separators or another pair: from `""
    // "" a` the item is "a".
    for (;;) {
      while (at_ < text_.size() && IsSeparator(text_[at_])) Advance();
      if (at_ + 1 < text_.size() && text_[at_] == '"' && text_[at_ + 1] == '"') {
        at_ += 2;
        continue;
      }
      break;
    }
    if (at_ >= text_.size()) return std::nullopt;
    std::basic_string<Char> item;
    bool quoted = false;
    while (at_ < text_.size()) {
      const Char c = text_[at_];
      if (c == '"') {
        // Quotes may open and close inside an item: `a"b c"d` gives "ab cd".
        quoted = !quoted;
        ++at_;
        continue;
      }
      if (!quoted && IsSeparator(c)) break;
      const std::size_t next = Following();
      item.append(text_.substr(at_, next - at_));
      at_ = next;
    }
    return item;
  }

 private:
  std::size_t Following() const {
    const std::size_t next = step_(text_, at_);
    // A step that stays put or runs past the end, as a lead byte in last place may cause, counts
    // as one unit, so that the loops end and `at_` stays within the text.
    return next > at_ && next <= text_.size() ? next : at_ + 1;
  }
  void Advance() { at_ = Following(); }

  Text text_;
  Step step_;
  std::size_t at_ = 0;
};

template <typename Char>
std::vector<std::basic_string<Char>> Split(Splitter<Char> splitter) {
  std::vector<std::basic_string<Char>> arguments;
  if (!splitter.Next()) return arguments;  // the program's own name
  while (std::optional<std::basic_string<Char>> item = splitter.Next()) {
    if (item->empty()) break;
    arguments.push_back(std::move(*item));
  }
  return arguments;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view command_line, CharacterStep step) {
  return Split(Splitter<char>(command_line, step));
}

std::vector<std::wstring> SplitCommandLine(std::wstring_view command_line) {
  return Split(Splitter<wchar_t>(command_line, WideStep));
}

}  // namespace tobrisk
