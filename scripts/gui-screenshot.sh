#!/usr/bin/env bash
# Takes docs/gui-win32.png: "Tobrisk GUI.exe" under Wine on a virtual
# display, after the end-to-end driver started it with files on its
# command line (two relative paths, a lone pair of quotes and a name that
# does not exist). Wine's own virtual desktop draws the title bar, as
# there is no window manager.
# Needs the win32 build (cmake --preset win32 && cmake --build --preset win32).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/win32
# shellcheck source=scripts/lib/wine.sh
source scripts/lib/wine.sh
wine_use_build_prefix
wine_without_engines

# Run again inside a virtual display of the picture's size.
if [[ ${1:-} != --on-display ]]; then
  exec xvfb-run -a -s "-screen 0 640x330x24" "$0" --on-display
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
work=$scratch/Photos
hold=$scratch/hold
mkdir "$work" "$hold"
wine explorer /desktop=Tobrisk,640x330 "$build/tests/gui/win32/gui_driver.exe" \
  "$(winepath -w "$build/gui/win32/Tobrisk GUI.exe")" "$(winepath -w "$work")" \
  --outside --hold "$(winepath -w "$hold")" >/dev/null 2>&1 &
driver=$!
for _ in $(seq 600); do
  [[ -e $hold/ready ]] && break
  sleep 0.1
done
sleep 0.5
mkdir -p docs
import -window root docs/gui-win32.png
touch "$hold/shot"
wait "$driver" 2>/dev/null || true
echo "Wrote docs/gui-win32.png"
