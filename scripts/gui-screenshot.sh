#!/usr/bin/env bash
# Takes docs/gui-win32.png: "Tobrisk GUI.exe" under Wine on a virtual
# display, after the end-to-end driver's run over several files. Wine's
# own virtual desktop draws the title bar, as there is no window manager.
# Needs the win32 build (cmake --preset win32 && cmake --build --preset win32).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/win32
work=$(mktemp -d)
hold=$(mktemp -d)
trap 'rm -rf "$work" "$hold"' EXIT
export WINEPREFIX="${WINEPREFIX:-$PWD/build/wine}"
export WINEDEBUG=-all
# No .NET or HTML engine is needed; without this a new Wine prefix would
# offer to install them in a dialog that nobody answers.
export WINEDLLOVERRIDES="mscoree,mshtml="

shoot() {
  wine explorer /desktop=Tobrisk,640x330 "$build/tests/gui/win32/gui_driver.exe" \
    "$(winepath -w "$build/gui/win32/Tobrisk GUI.exe")" "$(winepath -w "$work")" \
    --hold "$(winepath -w "$hold")" >/dev/null 2>&1 &
  local driver=$!
  for _ in $(seq 600); do
    [[ -e $hold/ready ]] && break
    sleep 0.1
  done
  sleep 0.5
  import -window root docs/gui-win32.png
  touch "$hold/shot"
  wait "$driver" || true
}
export -f shoot
export build work hold
mkdir -p docs
xvfb-run -a -s "-screen 0 640x330x24" bash -c shoot
echo "Wrote docs/gui-win32.png"
