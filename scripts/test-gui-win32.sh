#!/usr/bin/env bash
# End-to-end test of "Tobrisk GUI.exe": the driver starts it under Wine on
# a virtual X display and works it as a user would, first through its menu,
# then as Explorer's verbs do (through its drop target, which COM starts),
# then with files brought from outside (its command line, files dropped
# onto it). Needs the win32 build, and the linux build for the drag source.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/win32
drag_source=build/linux/tests/gui/qt/drag_source
# shellcheck source=scripts/lib/wine.sh
source scripts/lib/wine.sh
wine_use_build_prefix
wine_without_engines
driver=$build/tests/gui/win32/gui_driver.exe
program=$build/gui/win32/Tobrisk\ GUI.exe

# Serves the driver's drop requests until the driver ($3) has ended: each
# request names the point on the screen and the files (in the work folder
# $2) to drop there; the drag source is pressed, dragged there and
# released with xdotool, and its word ("dropped" or "refused") is the
# answer in $1/done.
serve_drops() {
  local exchange=$1 work=$2 driver_pid=$3 x y names paths source
  while kill -0 "$driver_pid" 2>/dev/null; do
    if [[ -e $exchange/request ]]; then
      { read -r x y; mapfile -t names; } <"$exchange/request"
      rm "$exchange/request"
      paths=()
      for name in "${names[@]}"; do paths+=("$work/${name%$'\r'}"); done
      QT_QPA_PLATFORM=xcb "$drag_source" 1150 40 "${paths[@]}" >"$exchange/word" 2>/dev/null &
      source=$!
      timeout 20 xdotool search --sync --name '^drag_source$' >/dev/null || true
      sleep 0.3
      xdotool mousemove 1190 80 mousedown 1
      for step in 1 2 3 4; do
        sleep 0.15
        xdotool mousemove $((1190 + (x - 1190) * step / 4 + 8)) $((80 + (y - 80) * step / 4 + 8))
      done
      sleep 0.15
      xdotool mousemove "$x" "$y"
      sleep 0.6
      xdotool mouseup 1
      for _ in $(seq 300); do kill -0 "$source" 2>/dev/null || break; sleep 0.1; done
      kill "$source" 2>/dev/null || true
      sed -n 's/^drag_source: //p' "$exchange/word" >"$exchange/done.new"
      mv "$exchange/done.new" "$exchange/done"
    fi
    sleep 0.1
  done
}

# The second part, on its own display: the command line and the drops.
# Wine turns an X drop into a usable WM_DROPFILES only when it lands on
# an X window of the program itself; inside a Wine desktop the desktop's
# process posts it, with a handle that the program cannot read. So this
# part runs without a Wine desktop, on a Wine server of its own that takes
# this display.
if [[ ${1:-} == --outside-on-display ]]; then
  work=$2 exchange=$3
  # The driver's library holds a link to a folder outside it, which only
  # the Unix side can make.
  mkdir -p "$work/my lib/2019" "$work/far"
  ln -s "$work/far" "$work/my lib/2019/far link"
  wine "$driver" "$(winepath -w "$program")" "$(winepath -w "$work")" --outside \
    --drops "$(winepath -w "$exchange")" &
  driver_pid=$!
  serve_drops "$exchange" "$work" "$driver_pid"
  wait "$driver_pid" || true
  exit 0
fi

[[ -x $drag_source ]] || { echo "missing $drag_source: build the linux preset first" >&2; exit 1; }
scratch=$(mktemp -d)
# The drop target's class, registered for the built program while this
# test runs, as the installer registers it for the installed one.
clsid=$(sed -n 's/^TOBRISK_DROP_TARGET_CLSID:INTERNAL=//p' "$build/CMakeCache.txt")
[[ $clsid == "{"*"}" ]] || { echo "no TOBRISK_DROP_TARGET_CLSID in $build/CMakeCache.txt" >&2; exit 1; }
class_key="HKLM\\Software\\Classes\\CLSID\\$clsid"
unregister() { wine reg delete "$class_key" /f </dev/null >/dev/null 2>&1 || true; }
trap 'unregister; rm -rf "$scratch"' EXIT
mkdir "$scratch/menu" "$scratch/verb" "$scratch/outside" "$scratch/exchange"

# The driver runs in a Wine desktop of its own: the default desktop of a
# Wine server that earlier tests started without a display cannot show
# windows, while a new desktop takes the display of the program that
# opens it. Wine's explorer does not hand on the driver's exit code, so
# the driver's last line is the verdict.
output=$(xvfb-run -a wine explorer /desktop=TobriskTest,1024x768 \
  "$driver" "$(winepath -w "$program")" "$(winepath -w "$scratch/menu")" 2>&1 |
  tr -d '\r' | grep -v 'FS volume label and serial are not available' || true)
echo "$output"
[[ $(tail -n 1 <<<"$output") == "gui_driver: all checks passed" ]]

# Explorer's verbs: the driver creates the drop target's object, as
# Explorer does (COM starts the program with the class's command line and
# "-Embedding"), and drops two pictures on it.
wine reg add "$class_key\\LocalServer32" /ve /d "\"$(winepath -w "$program")\" /TobriskDropTarget" /f \
  </dev/null >/dev/null
output=$(xvfb-run -a wine explorer /desktop=TobriskVerbs,1024x768 \
  "$driver" --drop-target "$clsid" "$(winepath -w "$scratch/verb")" 2>&1 |
  tr -d '\r' | grep -v 'FS volume label and serial are not available' || true)
unregister
echo "$output"
[[ $(tail -n 1 <<<"$output") == "gui_driver: all checks passed" ]]

# Until the server of the first part has ended, a new program would join
# its display-less default desktop.
wine_wait
# Wine's services may still hold the display when it goes away, and say
# so; the driver's last line is the verdict.
output=$(xvfb-run -a "$0" --outside-on-display "$scratch/outside" "$scratch/exchange" 2>&1 |
  tr -d '\r' | grep -v -e 'FS volume label and serial are not available' \
    -e '^X connection to .* broken' || true)
echo "$output"
[[ $(grep '^gui_driver: ' <<<"$output" | tail -n 1) == "gui_driver: all checks passed" ]]
