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

# The driver runs in a Wine desktop of its own: the default desktop of a
# Wine server that earlier tests started without a display cannot show
# windows, while a new desktop takes the display of the program that
# opens it. Wine's explorer does not hand on the driver's exit code, so
# the driver's last line is the verdict.
output=$(xvfb-run -a wine explorer /desktop=TobriskTest,1024x768 \
  "$build/tests/gui/win32/gui_driver.exe" \
  "$(winepath -w "$build/gui/win32/Tobrisk GUI.exe")" "$(winepath -w "$work")" 2>&1 |
  tr -d '\r' | grep -v 'FS volume label and serial are not available' || true)
echo "$output"
[[ $(tail -n 1 <<<"$output") == "gui_driver: all checks passed" ]]
