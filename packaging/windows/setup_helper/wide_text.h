// Conversions between the system's UTF-16 names and the UTF-8 of the
// record, and Windows' comparison of names.
#pragma once

#include <string>

namespace tobrisk::setup {

std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);
// Whether two names or paths name the same thing as the file system
// compares them: without regard to case.
bool SameName(const std::wstring& a, const std::wstring& b);

}  // namespace tobrisk::setup
