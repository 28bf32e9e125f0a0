#!/bin/sh
# Checks that the programs given use AVX instructions (VEX-encoded ones, or
# the ymm and zmm registers) in the AVX2 tag search and nowhere else, and
# that the AVX2 tag search does compare with them. Everything else runs
# before the processor's features are known, or on processors without AVX.
# The AVX2 search is tobrisk::FindTagAvx2 and, where the compiler does not
# inline them (as in the sanitized build), the functions of its vector
# description, tobrisk::(anonymous namespace)::Avx2, and of the search
# instantiated over it.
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
  ours=$(printf '%s\n' "$found" | grep -e '^tobrisk::FindTagAvx2(' -e 'tobrisk::(anonymous namespace)::Avx2' || true)
  elsewhere=$(printf '%s\n' "$found" | grep -v -e '^tobrisk::FindTagAvx2(' -e 'tobrisk::(anonymous namespace)::Avx2' | grep . || true)
  if [ -n "$elsewhere" ]; then
    echo "$program: AVX instructions outside the AVX2 tag search:"
    printf '%s\n' "$elsewhere" | sort | uniq -c | head -n 20
    status=1
  fi
  if ! printf '%s\n' "$ours" | grep -q '	vpcmpeqb$'; then
    echo "$program: the AVX2 tag search does not compare with AVX2"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "AVX confined to the AVX2 tag search in: $*"
exit "$status"
