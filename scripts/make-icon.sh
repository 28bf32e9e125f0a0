#!/usr/bin/env bash
# Draws the application icon (a photo frame with a sound wave in front)
# and writes it as gui/win32/tobrisk.ico with 16, 32, 48 and 64 pixel
# images in 32-bit colour with transparency. Needs ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The picture at 256 pixels; every size is scaled down from it.
wave=$(python3 - <<'PY'
import math
points = []
for x in range(24, 233, 4):
    t = (x - 24) / 208
    envelope = math.sin(math.pi * t)
    y = 150 + 62 * envelope * math.sin(2 * math.pi * 3.5 * t)
    points.append(f"{x},{y:.1f}")
print(" ".join(points))
PY
)
convert -size 256x256 xc:none \
  -fill '#1f4e8c' -stroke '#0d2a52' -strokewidth 8 -draw 'roundrectangle 12,28 244,228 28,28' \
  -fill '#6fa8dc' -stroke none -draw 'polygon 28,212 96,110 140,170 170,136 228,212' \
  -fill '#ffd966' -draw 'circle 196,70 196,92' \
  -fill none -stroke '#ffffff' -strokewidth 26 -draw "polyline $wave" \
  -stroke '#e8590c' -strokewidth 14 -draw "polyline $wave" \
  "$work/icon-256.png"

images=()
for size in 16 32 48 64; do
  convert "$work/icon-256.png" -filter Lanczos -resize "${size}x${size}" \
    -define png:color-type=6 "$work/icon-$size.png"
  images+=("$work/icon-$size.png")
done
convert "${images[@]}" gui/win32/tobrisk.ico
identify gui/win32/tobrisk.ico
