#include "platform/command_line_splitter.h"

#include <optional>

namespace tobrisk {
namespace {

bool IsSeparator(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 1 && code <= 32;
}

class Splitter {
 public:
  Splitter(std::string_view text, CharacterStep step) : text_(text), step_(step) {}

  // The next item, or nothing at the end of the command line.
  std::optional<std::string> Next() {
    for (;;) {
      while (at_ < text_.size() && IsSeparator(text_[at_])) Advance();
      if (at_ + 1 < text_.size() && text_[at_] == '"' && text_[at_ + 1] == '"') {
        at_ += 2;
        continue;
      }
      break;
    }
    if (at_ >= text_.size()) return std::nullopt;
    std::string item;
    bool quoted = false;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '"') {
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
    return next > at_ && next <= text_.size() ? next : at_ + 1;
  }
  void Advance() { at_ = Following(); }

  std::string_view text_;
  CharacterStep step_;
  std::size_t at_ = 0;
};

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view command_line, CharacterStep step) {
  Splitter splitter(command_line, step);
  std::vector<std::string> arguments;
  if (!splitter.Next()) return arguments;  // the program's own name
  while (std::optional<std::string> item = splitter.Next()) {
    if (item->empty()) break;
    arguments.push_back(std::move(*item));
  }
  return arguments;
}

}  // namespace tobrisk
