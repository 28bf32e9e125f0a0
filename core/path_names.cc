#include "core/path_names.h"

namespace tobrisk {
namespace {

constexpr std::string_view kDelimiters = "\\/:";

std::size_t FinalComponentStart(std::string_view path) {
  const std::size_t last = path.find_last_of(kDelimiters);
  return last == std::string_view::npos ? 0 : last + 1;
}

}  // namespace

std::string RemoveExtension(std::string_view path) {
  const std::size_t start = FinalComponentStart(path);
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || dot < start) return std::string(path);
  return std::string(path.substr(0, dot));
}

std::string FileNamePart(std::string_view path) {
  return std::string(path.substr(FinalComponentStart(path)));
}

std::string NumberedOutputName(std::string_view base, std::int32_t number) {
  std::string name(base);
  name += '_';
  name += std::to_string(number);
  name += ".wav";
  return name;
}

}  // namespace tobrisk
