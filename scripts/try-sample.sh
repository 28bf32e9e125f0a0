#!/usr/bin/env bash
# Builds tobrisk and runs it on a copy of the shipped sample, a JPEG
# picture with a voice memo appended; the memo is saved beside the copy.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh build
cmake --preset linux >/dev/null
cmake --build --preset linux --target tobrisk

run=build/sample-run
rm -rf "$run"
mkdir -p "$run"
cp samples/voice-memo.jpg "$run/"
(cd "$run" && ../linux/console/tobrisk voice-memo.jpg)
echo
if cmp -s "$run/voice-memo_1.wav" samples/memo.wav; then
  echo "The memo is in $run/voice-memo_1.wav, byte for byte the recording that was appended."
else
  echo "error: $run/voice-memo_1.wav differs from samples/memo.wav" >&2
  exit 1
fi
