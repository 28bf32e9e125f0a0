#!/usr/bin/env bash
# Takes docs/gui-linux.png: the Qt window after a run started from its
# command line (`tobrisk-gui voice-memo.jpg beach.jpg` in a folder with
# two copies of the sample), drawn on the offscreen platform (no display
# needed). Needs the linux build (cmake --preset linux && cmake --build
# --preset linux).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
work=$(mktemp -d /tmp/photos.XXXX)
trap 'rm -rf "$work"' EXIT
cp samples/voice-memo.jpg "$work/"
cp samples/voice-memo.jpg "$work/beach.jpg"
# Qt's file dialog keeps its history among the user's settings: not here.
export XDG_CONFIG_HOME=$work/.config
mkdir -p docs
(cd "$work" && QT_QPA_PLATFORM=offscreen "$root/build/linux/tests/gui/qt/gui_screenshot" \
  "$root/docs/gui-linux.png" voice-memo.jpg beach.jpg)
echo "Wrote docs/gui-linux.png"
