#!/usr/bin/env bash
# Starts the one Wine server of a Windows test run (wine_start_server),
# for the caller's WINEPREFIX, or Wine's default prefix when it names
# none: ctest's first Windows test (tests/CMakeLists.txt), so that the
# tests' programs, which ctest starts in that same environment, share it.
set -euo pipefail
# shellcheck source=scripts/lib/wine.sh
source "$(dirname "$0")/wine.sh"
wine_quiet
wine_start_server
