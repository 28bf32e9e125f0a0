/*
 * Splits the wide command line first and converts each argument afterwards, so that quotes and
 * blanks are found before the code page matters.
 */
#include "platform/win32/command_line_paths.h"

#include <windows.h>

#include "platform/command_line_splitter.h"
#include "platform/win32/ansi_names.h"

namespace tobrisk {

std::vector<std::string> CommandLinePaths() {
  std::vector<std::string> paths;
  for (const std::wstring& argument : SplitCommandLine(GetCommandLineW())) {
    paths.push_back(AnsiPathOf(argument));
  }
  return paths;
}

}  // namespace tobrisk
