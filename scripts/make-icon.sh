#!/usr/bin/env bash
# Renders the application icon from its source, gui/icons/tobrisk.svg (a
# photo frame with a sound wave in front): gui/icons/tobrisk-<size>.png at
# the sizes of TOBRISK_ICON_SIZES in CMakeLists.txt (16 to 256 pixels) for
# the Linux desktop and the Qt window, and gui/win32/tobrisk.ico for the Windows programs, with the 16,
# 32, 48, 64 and 256 pixel images (the largest stored as PNG, as Windows
# wants it). All in 32-bit colour with transparency. The results are
# committed, so building needs none of this; it needs rsvg-convert
# (librsvg2-bin) and ImageMagick (imagemagick): scripts/install-deps.sh icons.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=scripts/lib/icon_sizes.sh
source scripts/lib/icon_sizes.sh
svg=gui/icons/tobrisk.svg
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each size rendered from the drawing itself rather than scaled down from
# a large image, so that small sizes stay sharp. No time or text chunks:
# the bytes depend on the drawing only.
for size in "${icon_sizes[@]}"; do
  rsvg-convert --width "$size" --height "$size" "$svg" -o "$work/raw-$size.png"
  convert "$work/raw-$size.png" -strip -define png:exclude-chunks=date,time \
    "PNG32:gui/icons/tobrisk-$size.png"
done
convert gui/icons/tobrisk-{16,32,48,64,256}.png gui/win32/tobrisk.ico
identify gui/icons/tobrisk-*.png gui/win32/tobrisk.ico
