#!/usr/bin/env bash
# Takes docs/gui-linux.png: the Qt window after a run over a copy of the
# sample, drawn on the offscreen platform (no display needed). Needs the
# linux build (cmake --preset linux && cmake --build --preset linux).
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d /tmp/photos.XXXX)
trap 'rm -rf "$work"' EXIT
cp samples/voice-memo.jpg "$work/"
# Qt's file dialog keeps its history among the user's settings: not here.
export XDG_CONFIG_HOME=$work/.config
mkdir -p docs
QT_QPA_PLATFORM=offscreen build/linux/tests/gui/qt/gui_screenshot docs/gui-linux.png \
  "$work/voice-memo.jpg"
echo "Wrote docs/gui-linux.png"
