// Permission checks as an ordinary user would meet them, for tests that
// run as root (which passes every permission check).
#pragma once

#include <functional>

namespace tobrisk::test_support {

// Runs `check` in a child process as an ordinary user (nobody, when the
// tests run as root); true when it returned true there.
bool AsOrdinaryUser(const std::function<bool()>& check);

}  // namespace tobrisk::test_support
