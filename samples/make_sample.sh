#!/usr/bin/env bash
# Makes the sample: a small JPEG picture with a spoken WAV memo appended,
# as phones and voice-memo apps store them. Needs imagemagick, espeak-ng
# and sox (Debian packages). The result is committed; run this only to
# make it anew.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/convert -size 320x240 gradient:skyblue-navy \
  -fill gold -draw "circle 250,60 280,60" \
  -fill darkgreen -draw "rectangle 0,180 320,240" \
  -strip -quality 85 "$work/picture.jpg"
espeak-ng -w "$work/speech.wav" "This is a voice memo, recovered by Tobrisk."
sox "$work/speech.wav" -r 8000 -b 16 -c 1 memo.wav
cat "$work/picture.jpg" memo.wav > voice-memo.jpg
echo "voice-memo.jpg: $(stat -c %s "$work/picture.jpg") bytes of picture," \
  "then memo.wav ($(stat -c %s memo.wav) bytes)"
