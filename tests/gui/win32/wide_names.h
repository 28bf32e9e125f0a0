// Names that the ANSI code page cannot hold, made and looked at through
// the wide functions, as Explorer or a camera's import makes them.
#pragma once

#include <string>
#include <string_view>

namespace tobrisk::gui_driver {

// `ansi` in wide characters, as the system converts it.
std::wstring Widened(const std::string& ansi);

// Creates the file `path` with `bytes`; false when it cannot.
bool WriteWide(const std::wstring& path, std::string_view bytes);

// The short (8.3) name of the entry `path`, which is ASCII; empty when it
// has none.
std::string ShortNameOf(const std::wstring& path);

}  // namespace tobrisk::gui_driver
