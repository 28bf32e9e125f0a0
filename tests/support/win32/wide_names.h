// Names that the ANSI code page cannot hold, made and looked at through
// the wide functions, as Explorer or a camera's import makes them: for the
// tests of the Windows programs and for the window's driver, which links
// no test framework.
#pragma once

#include <string>
#include <string_view>

namespace tobrisk::test_support {

// `ansi` in wide characters, as the system converts it.
std::wstring Widened(const std::string& ansi);

// Creates the file `path` with `bytes`; false when it cannot.
bool WriteWide(const std::wstring& path, std::string_view bytes);

// The short (8.3) name that the system gives the entry `path` (its own name
// where that is one already), in the ANSI code page; empty when the entry
// cannot be looked up.
std::string ShortNameOf(const std::wstring& path);

}  // namespace tobrisk::test_support
