#!/usr/bin/env bash
# Writes the application icon's images, as drawn for the Windows program
# (gui/win32/tobrisk.ico, made by scripts/make-icon.sh), as the PNG files
# that a Linux desktop takes: tobrisk-<size>.png for 16, 32, 48 and 64
# pixels, 32-bit colour with alpha. Needs ImageMagick.
set -euo pipefail
cd "$(dirname "$0")"

icon=../win32/tobrisk.ico
count=$(identify "$icon" | wc -l)
for ((i = 0; i < count; i++)); do
  size=$(identify -format '%w' "$icon[$i]")
  convert "$icon[$i]" -strip -define png:exclude-chunks=date,time "PNG32:tobrisk-$size.png"
done
ls tobrisk-*.png
