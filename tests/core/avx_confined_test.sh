#!/bin/sh
# Checks that the programs given use AVX instructions (VEX-encoded ones, or
# the ymm and zmm registers) in the AVX2 tag search and nowhere else, and
# that the AVX2 tag search does use the ymm registers. Everything else runs
# before the processor's features are known, or on processors without AVX.
#
#   avx_confined_test.sh OBJDUMP PROGRAM...
set -eu
objdump=$1
shift
status=0
for program in "$@"; do
  listing=$(mktemp)
  "$objdump" -d -j .text --no-show-raw-insn -C "$program" >"$listing"
  # One line per instruction of AVX, as "function<TAB>instruction".
  found=$(awk '
    /^[0-9a-f]+ <.*>:$/ { name = substr($0, index($0, "<") + 1); sub(/>:$/, "", name); next }
    $0 ~ /%[yz]mm/ || ($2 ~ /^v/ && $2 !~ /^ver[rw]$/) { print name "\t" $2 }' "$listing")
  rm -f "$listing"
  elsewhere=$(printf '%s\n' "$found" | grep -v '^tobrisk::FindTagAvx2(' | grep . || true)
  if [ -n "$elsewhere" ]; then
    echo "$program: AVX instructions outside tobrisk::FindTagAvx2:"
    printf '%s\n' "$elsewhere" | sort | uniq -c | head -n 20
    status=1
  fi
  if ! printf '%s\n' "$found" | grep -q '^tobrisk::FindTagAvx2(.*	vpcmpeqb$'; then
    echo "$program: tobrisk::FindTagAvx2 does not compare with AVX2"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "AVX confined to tobrisk::FindTagAvx2 in: $*"
exit "$status"
