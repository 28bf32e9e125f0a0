#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

echo "== Linux build and tests"
cmake --preset linux
cmake --build --preset linux
ctest --preset linux

echo "== Windowed program under Wine"
cmake --preset win32
cmake --build --preset win32 --target tobrisk_gui gui_driver
scripts/test-gui-win32.sh
