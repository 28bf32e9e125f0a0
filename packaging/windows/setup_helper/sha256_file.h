// The SHA-256 of a file's bytes, through the system's own hash
// (Cryptography API: Next Generation, Windows Vista and later).
#pragma once

#include <optional>
#include <string>

namespace tobrisk::setup {

// The hash as 64 lower-case hexadecimal digits; nothing when the file
// cannot be read.
std::optional<std::string> Sha256OfFile(const std::wstring& path);

// The same for bytes in memory (the record's seal).
std::string Sha256OfBytes(const std::string& bytes);

}  // namespace tobrisk::setup
