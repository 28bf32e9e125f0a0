/*
 * Makes a randomly named folder under the system's temporary directory and deletes it again on
 * destruction.
 */
#include "tests/support/temp_dir.h"

#include <atomic>
#include <chrono>
#include <random>
#include <system_error>

namespace tobrisk::test_support {

TempDir::TempDir() {
  std::random_device entropy;
  std::mt19937_64 random(
      entropy() ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    path_ = base / ("tobrisk-test-" + std::to_string(random()));
    std::error_code error;
    // Also false, with no error set, when the folder already exists; another name is then drawn,
    // so the destructor never removes a folder this object did not create.
    if (std::filesystem::create_directory(path_, error)) break;
  }
}

TempDir::~TempDir() {
  std::error_code error;
  // Tests may leave folders without write or search rights behind.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, error);
  std::filesystem::remove_all(path_, error);
}

std::string TempDir::operator/(const std::string& name) const { return (path_ / name).string(); }

}  // namespace tobrisk::test_support
