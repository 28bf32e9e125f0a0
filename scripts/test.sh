#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

sections=0
section() {
  echo "== $1"
  sections=$((sections + 1))
}

section "Linux build and tests"
cmake --preset linux
cmake --build --preset linux
ctest --preset linux

section "Debian packages: made, checked by lintian, installed, used and removed"
scripts/test-packages-debian.sh

section "Sanitized build (AddressSanitizer, UndefinedBehaviorSanitizer) and tests"
cmake --preset asan
cmake --build --preset asan
ctest --preset asan

section "Fuzzing ExtractFromFile"
scripts/fuzz.sh

section "32-bit Windows build and tests, under Wine"
# A Wine prefix of the build's own (created on first use, about ten
# seconds), unless the caller names one.
export WINEPREFIX="${WINEPREFIX:-$PWD/build/wine}"
export WINEDEBUG=-all
cmake --preset win32
cmake --build --preset win32
# One Wine server and its services for the whole section, kept until ten
# seconds after the last Windows program has ended; started with their
# output away from the pipes of the test runs.
wineserver -p10 </dev/null >/dev/null 2>&1 || true
wine cmd /c exit </dev/null >/dev/null 2>&1
ctest --preset win32

section "End-to-end tests against Tobrisk.exe under Wine"
TOBRISK_PROGRAM="$PWD/build/win32/console/Tobrisk.exe" TOBRISK_LAUNCHER=wine \
  TOBRISK_TARGET=win32 ctest --preset linux -L e2e

section "Windowed program under Wine, on a virtual display"
scripts/test-gui-win32.sh

section "Windows zip and installer, installed and removed under Wine in a prefix of their own"
cmake --build --preset win32 --target package
scripts/test-packages-win32.sh

# Every section above stops the script when it fails; reaching this line
# means all of them passed.
echo "sections: $sections passed, 0 failed"
