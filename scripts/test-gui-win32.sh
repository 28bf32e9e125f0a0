#!/usr/bin/env bash
# End-to-end test of "Tobrisk GUI.exe": the driver starts it under Wine on
# a virtual X display and works it as a user would. Needs the win32 build.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/win32
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WINEPREFIX="${WINEPREFIX:-$PWD/build/wine}"
export WINEDEBUG=-all
# No .NET or HTML engine is needed; without this a new Wine prefix would
# offer to install them in a dialog that nobody answers.
export WINEDLLOVERRIDES="mscoree,mshtml="

# One server for the whole test rather than one per Wine process, kept
# until ten seconds after the last program has ended.
wineserver -p10 </dev/null >/dev/null 2>&1 || true
# Wine reports on its own stderr that it cannot read the volume label of
# the root folder; that is Wine's noise, not the program's.
xvfb-run -a wine "$build/tests/gui/win32/gui_driver.exe" \
  "$(winepath -w "$build/gui/win32/Tobrisk GUI.exe")" "$(winepath -w "$work")" \
  2> >(grep -v 'FS volume label and serial are not available' >&2)
