#!/usr/bin/env bash
# Builds the libFuzzer target over ExtractFromFile and runs it for a bounded
# time (TOBRISK_FUZZ_SECONDS, 60 by default) from seeds made in code. A
# mismatch with the model or a sanitizer finding stops it with an error and
# leaves the input that caused it in build/fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${TOBRISK_FUZZ_SECONDS:-60}
cmake --preset fuzz
cmake --build --preset fuzz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/seeds" "$work/corpus"
build/fuzz/fuzz/make_fuzz_seeds "$work/seeds"
# Inputs up to a little more than one copy block, so that chunks that span
# blocks and inputs that end inside the second block are reached.
TMPDIR="$work" build/fuzz/fuzz/extract_fuzzer -max_total_time="$seconds" -max_len=70000 \
  -dict=fuzz/extract_fuzzer.dict \
  -print_final_stats=1 -artifact_prefix=build/fuzz/ "$work/corpus" "$work/seeds"
