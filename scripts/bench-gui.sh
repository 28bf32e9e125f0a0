#!/usr/bin/env bash
# Times whole runs of both windows over generated photo libraries: the Qt
# window (tobrisk-gui on the offscreen platform, with the test driver
# preloaded) and the Win32 window ("Tobrisk GUI.exe" under Wine on a
# virtual display), each started with the library's folder on its command
# line. Reports, per library, the seconds from the log's first line to the
# end of the run, the time per picture and the peak memory of the window
# (Qt: maximum resident set; Win32: peak working set as Wine reports it),
# as a Markdown table.
#
#   scripts/bench-gui.sh [LIBRARY...]   (default: 100 1000 10000 flat2000)
#   WIN32_UP_TO=N scripts/bench-gui.sh   the Win32 window only over
#                                        libraries of up to N pictures
#   WIN32_CLASSIC=1 scripts/bench-gui.sh the Win32 window in a prefix of
#                                        its own (build/wine-classic) with
#                                        Wine's theme turned off
#   WIN32_ONLY=1 scripts/bench-gui.sh    the Win32 window alone, without
#                                        the Qt window's build and runs
#
# A library N holds N small pictures (5 KiB, one 1 KiB recording each) in
# folders of 100; flatN holds N of them in one folder. Libraries go to a
# temporary folder on disk and are removed at the end; the outputs of one
# window's run are removed before the other's; the Qt window runs each
# library a second time over its own outputs first. Needs the linux and win32
# builds' tools, which it builds.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=scripts/lib/wine.sh
source scripts/lib/wine.sh
wine_use_build_prefix
wine_without_engines
gui=$PWD/build/linux/gui/qt/tobrisk-gui
preload=$PWD/build/linux/tests/gui/qt/libwindow_driver_preload.so
timer=$PWD/build/win32/tests/gui/win32/gui_library_timer.exe
program=$PWD/build/win32/gui/win32/Tobrisk\ GUI.exe

# The Win32 runs, on the display that xvfb-run gives: one line of results
# per library, "<library> <seconds> <peak KiB>".
if [[ ${1:-} == --win32-on-display ]]; then
  shift
  work=$1
  shift
  for library in "$@"; do
    find "$work/$library" -name '*.wav' -delete
    line=$(wine "$timer" "$(winepath -w "$program")" "$(winepath -w "$work/$library")" \
      "$(cat "$work/$library.count")" </dev/null | tr -d '\r' | grep '^pictures=') ||
      { echo "the Win32 run over $library failed" >&2; exit 1; }
    [[ $line == *complete=yes* ]] || { echo "incomplete Win32 run over $library: $line" >&2; exit 1; }
    seconds=$(sed -n 's/.* seconds=\([0-9.]*\).*/\1/p' <<<"$line")
    peak=$(sed -n 's/.* peak_kib=\([0-9]*\).*/\1/p' <<<"$line")
    echo "$library $seconds $peak"
  done
  exit 0
fi

libraries=("$@")
((${#libraries[@]} > 0)) || libraries=(100 1000 10000 flat2000)

win32_only=${WIN32_ONLY:-0}
if [[ $win32_only != 1 ]]; then
  cmake --preset linux >/dev/null
  cmake --build --preset linux --target tobrisk-gui window_driver_preload >/dev/null
fi
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target tobrisk_gui gui_library_timer >/dev/null

work=$(mktemp -d "${TMPDIR:-/var/tmp}/tobrisk-bench-gui.XXXXXX")
trap 'rm -rf "$work"' EXIT

# One picture: 3000 bytes of filler, a RIFF/WAVE chunk of 8000 Hz, mono,
# 8 bits with 1000 bytes of samples, 1000 bytes of filler.
picture=$work/picture.jpg
{
  head -c 3000 /dev/zero | tr '\0' x
  printf 'RIFF\x0c\x04\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00'
  printf '\x40\x1f\x00\x00\x40\x1f\x00\x00\x01\x00\x08\x00data\xe8\x03\x00\x00'
  head -c 1000 /dev/zero | tr '\0' '\200'
  head -c 1000 /dev/zero | tr '\0' x
} >"$picture"

for library in "${libraries[@]}"; do
  count=${library#flat}
  echo "== $library: writing $count pictures" >&2
  for ((i = 0; i < count; i++)); do
    if [[ $library == flat* ]]; then
      echo "$work/$library/IMG_$i.jpg"
    else
      echo "$work/$library/folder $((i / 100))/IMG_$i.jpg"
    fi
  done >"$work/$library.list"
  xargs -a "$work/$library.list" -d '\n' -n 1 dirname | sort -u | xargs -d '\n' mkdir -p
  # shellcheck disable=SC2016  # expanded by that sh
  xargs -a "$work/$library.list" -d '\n' sh -c 'tee "$@" <"$0" >/dev/null' "$picture"
  echo "$count" >"$work/$library.count"
done

# One Qt run over library $1: sets qt_run_seconds and qt_run_peak.
qt_run() {
  local library=$1 notes=$work/notes.txt expected
  rm -f "$notes"
  mkdir -p "$work/runtime" && chmod 700 "$work/runtime"
  qt_run_peak=$( (cd "$work" && /usr/bin/time -f %M env QT_QPA_PLATFORM=offscreen \
    XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" LD_PRELOAD="$preload" \
    TOBRISK_DRIVER_CLOSE_AFTER_RUN=1 TOBRISK_DRIVER_NOTES="$notes" \
    "$gui" "$library" 2>&1 >/dev/null) | tail -n 1)
  expected="lines=$(($(cat "$work/$library.count") * 5)) "
  [[ $(cat "$notes") == "$expected"* ]] || { echo "incomplete Qt run over $library: $(cat "$notes")" >&2; exit 1; }
  qt_run_seconds=$(awk -F'ms=' '{ split($2, f, " "); printf "%.3f", f[1] / 1000 }' "$notes")
}

# The Qt runs: each library once, then once more over its own outputs,
# where every recording is found already saved and nothing is written.
declare -A qt_seconds qt_peak qt_again
for library in "${libraries[@]}"; do
  [[ $win32_only == 1 ]] && break
  echo "== $library: Qt window" >&2
  qt_run "$library"
  qt_seconds[$library]=$qt_run_seconds
  qt_peak[$library]=$qt_run_peak
  echo "== $library: Qt window, again over its outputs" >&2
  qt_run "$library"
  qt_again[$library]=$qt_run_seconds
  saved=$(find "$work/$library" -name '*.wav' | wc -l)
  ((saved == $(cat "$work/$library.count"))) ||
    { echo "the second Qt run over $library left $saved outputs" >&2; exit 1; }
  find "$work/$library" -name '*.wav' -delete
done

# The Win32 runs: on a Wine server of their own that takes the display.
# Wine's own theme paints the status bar and the scroll bars from images,
# stretched with a halftone filter at every repaint, which is most of a
# picture's time there; the classic look paints them without images.
win32_look=""
if [[ ${WIN32_CLASSIC:-0} == 1 ]]; then
  wine_use_prefix "$PWD/build/wine-classic"
  win32_look=", classic look"
  if [[ ! -d $WINEPREFIX ]]; then
    wine_warm_up
    wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager' \
      /v ThemeActive /t REG_SZ /d 0 /f </dev/null >/dev/null 2>&1
  fi
fi
wine_wait
echo "== Win32 window under Wine$win32_look" >&2
declare -A win_seconds win_peak
while read -r library seconds peak; do
  win_seconds[$library]=$seconds
  win_peak[$library]=$peak
done < <(
  for library in "${libraries[@]}"; do
    (($(cat "$work/$library.count") <= ${WIN32_UP_TO:-1000000000})) && echo "$library"
  done | xargs -r -d '\n' xvfb-run -a "$0" --win32-on-display "$work" 2>/dev/null)

echo
echo "Whole runs over a library given on the command line: seconds from the log's first line to the end, per picture, and peak memory:"
echo
echo "| library | Qt window | per picture | again, all saved | peak RSS | Win32 window under Wine$win32_look | per picture | peak working set |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|"
for library in "${libraries[@]}"; do
  count=$(cat "$work/$library.count")
  name="$count pictures, folders of 100"
  [[ $library == flat* ]] && name="$count pictures in one folder"
  awk -v n="$name" -v c="$count" -v qs="${qt_seconds[$library]:-}" -v qp="${qt_peak[$library]:-}" \
    -v qa="${qt_again[$library]:-}" \
    -v ws="${win_seconds[$library]:-}" -v wp="${win_peak[$library]:-}" 'BEGIN {
      if (qs == "") printf "| %s | not run | | | |", n
      else printf "| %s | %.2f s | %.2f ms | %.2f s | %d MiB |", n, qs, qs * 1000 / c, qa, qp / 1024
      if (ws == "") printf " not run | | |\n"
      else printf " %.2f s | %.2f ms | %d MiB |\n", ws, ws * 1000 / c, wp / 1024 }'
done
