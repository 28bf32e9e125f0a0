#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

echo "== Linux build and tests"
cmake --preset linux
cmake --build --preset linux
ctest --preset linux

echo "== Sanitized build (AddressSanitizer, UndefinedBehaviorSanitizer) and tests"
cmake --preset asan
cmake --build --preset asan
ctest --preset asan

echo "== Fuzzing ExtractFromFile"
scripts/fuzz.sh
