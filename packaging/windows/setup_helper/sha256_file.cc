/*
 * Feeds bytes to the system's SHA-256 and returns the digest as text. Hash carries the state: the
 * constructor sets it up, Add takes the blocks in order, and Hex finishes the hash, so it is
 * called once, after the last Add. A failed setup leaves hash_ null, which makes Add return false
 * and Hex return nothing; callers need no check of their own.
 */
#include "sha256_file.h"

#include <windows.h>

// After windows.h, whose types it uses.
#include <bcrypt.h>

#include <vector>

namespace tobrisk::setup {
namespace {

// One hash in progress; the provider and the hash object are released on
// every path.
class Hash {
 public:
  Hash() {
    if (BCryptOpenAlgorithmProvider(&algorithm_, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0) {
      algorithm_ = nullptr;
      return;
    }
    if (BCryptCreateHash(algorithm_, &hash_, nullptr, 0, nullptr, 0, 0) != 0) hash_ = nullptr;
  }
  ~Hash() {
    // The hash goes before the provider that it was created from.
    if (hash_ != nullptr) BCryptDestroyHash(hash_);
    if (algorithm_ != nullptr) BCryptCloseAlgorithmProvider(algorithm_, 0);
  }
  Hash(const Hash&) = delete;
  Hash& operator=(const Hash&) = delete;

  bool Add(const unsigned char* bytes, ULONG count) {
    return hash_ != nullptr && BCryptHashData(hash_, const_cast<PUCHAR>(bytes), count, 0) == 0;
  }

  std::optional<std::string> Hex() {
    unsigned char digest[32];
    if (hash_ == nullptr || BCryptFinishHash(hash_, digest, sizeof digest, 0) != 0) {
      return std::nullopt;
    }
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : digest) {
      // The high half comes first: 0xa7 gives "a" (10), then "7".
      hex += kDigits[byte >> 4];
      hex += kDigits[byte & 15];
    }
    return hex;
  }

 private:
  BCRYPT_ALG_HANDLE algorithm_ = nullptr;
  BCRYPT_HASH_HANDLE hash_ = nullptr;
};

}  // namespace

std::optional<std::string> Sha256OfFile(const std::wstring& path) {
  // Without FILE_SHARE_WRITE the open fails while another handle can write to the file, and no
  // writer can open it during the reading.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  Hash hash;
  std::vector<unsigned char> block(1 << 16);
  bool ok = true;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, block.data(), static_cast<DWORD>(block.size()), &got, nullptr)) {
      ok = false;
      break;
    }
    // A successful read of no bytes is the end of the file; an empty file comes here at once and
    // still gets a hash.
    if (got == 0) break;
    if (!hash.Add(block.data(), got)) {
      ok = false;
      break;
    }
  }
  CloseHandle(file);
  if (!ok) return std::nullopt;
  return hash.Hex();
}

std::string Sha256OfBytes(const std::string& bytes) {
  Hash hash;
  hash.Add(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<ULONG>(bytes.size()));
  return hash.Hex().value_or("");
}

}  // namespace tobrisk::setup
