/*
 * One forward pass records where the final component starts and where its last dot is; extension
 * removal and the file name part each cut the path at one of these offsets.
 */
#include "core/path_names.h"

namespace tobrisk {
namespace {

struct Landmarks {
  std::size_t final_component = 0;                // where the final component starts
  std::size_t last_dot = std::string_view::npos;  // in the final component
};

Landmarks FindLandmarks(std::string_view path, CharacterStep step) {
  Landmarks found;
  for (std::size_t at = 0; at < path.size();) {
    const char c = path[at];
    const std::size_t next = step(path, at);
    if (c == '\\' || c == '/' || c == ':') {
      found.final_component = next;
      // A dot before a delimiter is no extension: in "a.b/c" the slash at 3 clears the dot at 1,
      // so RemoveExtension returns the whole path.
      found.last_dot = std::string_view::npos;
    } else if (c == '.') {
      found.last_dot = at;
    }
    // Moves at least one byte even if the step does not advance, so the loop ends.
    at = next > at ? next : at + 1;
  }
  return found;
}

}  // namespace

std::string RemoveExtension(std::string_view path, CharacterStep step) {
  const Landmarks found = FindLandmarks(path, step);
  if (found.last_dot == std::string_view::npos) return std::string(path);
  return std::string(path.substr(0, found.last_dot));
}

std::string FileNamePart(std::string_view path, CharacterStep step) {
  return std::string(path.substr(FindLandmarks(path, step).final_component));
}

std::string NumberedOutputName(std::string_view base, std::int64_t number) {
  std::string name(base);
  name += '_';
  name += std::to_string(number);
  name += ".wav";
  return name;
}

}  // namespace tobrisk
