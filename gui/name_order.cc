#include "gui/name_order.h"

#include <cstddef>

namespace tobrisk {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

unsigned char Folded(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

// -1, 0 or 1 as `a` sorts before, with or after `b` by the natural rule.
int NaturalCompare(std::string_view a, std::string_view b) {
  // Leading zeros count only where the names are otherwise equal: the
  // first run of digits where they differ decides then.
  int zeros = 0;
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      // Two runs of digits: by value, that is by the length without
      // leading zeros, then digit by digit.
      const std::size_t a_start = i, b_start = j;
      while (i < a.size() && a[i] == '0') ++i;
      while (j < b.size() && b[j] == '0') ++j;
      const std::size_t a_digits = i, b_digits = j;
      while (i < a.size() && IsDigit(a[i])) ++i;
      while (j < b.size() && IsDigit(b[j])) ++j;
      const std::size_t a_length = i - a_digits, b_length = j - b_digits;
      if (a_length != b_length) return a_length < b_length ? -1 : 1;
      const int digits = a.substr(a_digits, a_length).compare(b.substr(b_digits, b_length));
      if (digits != 0) return digits < 0 ? -1 : 1;
      const std::size_t a_zeros = a_digits - a_start, b_zeros = b_digits - b_start;
      if (zeros == 0 && a_zeros != b_zeros) zeros = a_zeros < b_zeros ? -1 : 1;
      continue;
    }
    const unsigned char x = Folded(a[i]), y = Folded(b[j]);
    if (x != y) return x < y ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return zeros;
}

bool EndsWithFolded(std::string_view name, std::string_view ending) {
  if (name.size() < ending.size()) return false;
  const std::string_view end = name.substr(name.size() - ending.size());
  for (std::size_t i = 0; i < ending.size(); ++i) {
    if (Folded(end[i]) != static_cast<unsigned char>(ending[i])) return false;
  }
  return true;
}

}  // namespace

bool NameBefore(std::string_view a, std::string_view b) {
  const int natural = NaturalCompare(a, b);
  if (natural != 0) return natural < 0;
  return a < b;
}

bool IsPictureName(std::string_view name) {
  return EndsWithFolded(name, ".jpg") || EndsWithFolded(name, ".jpeg") ||
         EndsWithFolded(name, ".jpe") || EndsWithFolded(name, ".jfif");
}

}  // namespace tobrisk
