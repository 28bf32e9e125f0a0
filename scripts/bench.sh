#!/usr/bin/env bash
# Times whole processes on warm-cache inputs, interleaved: the commands
# compared run one after the other, RUNS times, so that all meet the same
# moments of a shared machine. Counts user plus system CPU seconds of each
# process (so tobrisk's fixed pauses do not count) and prints, per
# comparison, the minimum and the median of each and the ratio of the
# medians; then peak resident memory of tobrisk per input. Draws the
# throughput chart docs/throughput.svg.
#
#   scripts/bench.sh [SIZE_MIB]     (default 1024; RUNS=7 by default;
#                                    WINE=0 leaves out the Windows pair)
#
# What is compared:
#   - the floors: on SIZE MiB with two wave chunks, tobrisk against the two
#     least costs of looking at every byte of the file once, a plain AVX2
#     pass over 8 MiB mappings of it (bench/mapped_pass.cc) and one over
#     1 MiB reads of it (bench/read_pass.cc), interleaved as triples; once
#     on the input as written in 1 MiB steps and once on a copy written in
#     4 KiB steps, which the page cache holds in larger blocks or in small
#     pages. Which one it got shows in the mapped pass's page faults: one
#     per 64 KiB (the kernel's fault-around) is a cache of small pages;
#     tobrisk is measured against the cheaper floor of each;
#   - on the same input: tobrisk against cat, foremost against tobrisk;
#   - on SIZE MiB of random bytes (no tag, so no output to write: the scan
#     alone): tobrisk against the floors and against cat; on each hostile
#     input (partial tags repeated), tobrisk against the floors on the
#     same file;
#   - 1,024 chunks of 1 MiB and 100,000 chunks of 64 bytes: tobrisk
#     against `cp -r` of the same chunks as files;
#   - a 64 GiB sparse file with one wave at its end: tobrisk alone;
#   - under Wine (where `wine` is installed; the win32 preset is built):
#     Tobrisk.exe against read_pass.exe, its floor, on 2 x SIZE MiB with
#     two wave chunks.
# tobrisk's outputs are checked against the chunks embedded in each input.
set -euo pipefail
cd "$(dirname "$0")/.."

size_mib=${1:-1024}
runs=${RUNS:-7}
size=$((size_mib * 1024 * 1024))
chart=docs/throughput.svg

cmake --preset linux >/dev/null
cmake --build --preset linux --target tobrisk make_bench_input mapped_pass read_pass >/dev/null
tobrisk=$PWD/build/linux/console/tobrisk
make_input=$PWD/build/linux/bench/make_bench_input
mapped_pass=$PWD/build/linux/bench/mapped_pass
read_pass=$PWD/build/linux/bench/read_pass
has_wine=0
if [[ ${WINE:-1} != 0 ]]; then
  if command -v wine >/dev/null; then
    cmake --preset win32 >/dev/null
    cmake --build --preset win32 --target tobrisk read_pass >/dev/null
    tobrisk_exe=$PWD/build/win32/console/Tobrisk.exe
    read_pass_exe=$PWD/build/win32/bench/win32/read_pass.exe
    # shellcheck source=scripts/lib/wine.sh
    source scripts/lib/wine.sh
    wine_use_build_prefix
    wine_start_server
    has_wine=1
  else
    echo "note: wine is not installed; the Windows pair is left out" >&2
  fi
fi
has_foremost=0
if command -v foremost >/dev/null; then
  has_foremost=1
else
  echo "note: foremost is not installed (apt-get install foremost); left out" >&2
fi

work=$(mktemp -d "${TMPDIR:-/var/tmp}/tobrisk-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# User plus system CPU seconds of one run of the command, its output
# thrown away (bash's `times` reports the finished children to the ms).
cpu_seconds() {
  local line
  line=$( { "$@" >/dev/null 2>&1 || echo "failed: $*" >&2; times; } | tail -n 1)
  awk -v t="$line" 'BEGIN {
    n = split(t, f, " "); s = 0
    for (i = 1; i <= n; i++) { split(f[i], p, "m"); s += p[1] * 60 + p[2] }
    printf "%.3f\n", s }'
}

# One run of a tool on an input folder; prints its CPU seconds.
run_tool() {  # tool folder
  local tool=$1 folder=$2 seconds
  case $tool in
    cat) cpu_seconds cat "$folder/input.jpg" ;;
    mapped-pass) cpu_seconds "$mapped_pass" "$folder/input.jpg" ;;
    read-pass) cpu_seconds "$read_pass" "$folder/input.jpg" ;;
    read-pass.exe) cpu_seconds wine "$read_pass_exe" "$folder/input.jpg" ;;
    Tobrisk.exe)
      seconds=$(cd "$folder" && cpu_seconds wine "$tobrisk_exe" input.jpg)
      find "$folder" -maxdepth 1 -name 'input_*.wav' -delete
      echo "$seconds" ;;
    tobrisk)
      seconds=$(cd "$folder" && cpu_seconds "$tobrisk" input.jpg)
      find "$folder" -maxdepth 1 -name 'input_*.wav' -delete
      echo "$seconds" ;;
    foremost)
      seconds=$(cpu_seconds foremost -Q -c "$work/carver.conf" -i "$folder/input.jpg" \
        -o "$work/out")
      rm -rf "$work/out"
      echo "$seconds" ;;
    cp-r)
      seconds=$(cpu_seconds cp -r "$folder/chunks" "$work/copy")
      rm -rf "$work/copy"
      echo "$seconds" ;;
  esac
}

# tobrisk's outputs must be the embedded chunks, byte for byte: as many,
# and the same bytes in the order of their numbers (one cmp for 100,000
# chunks instead of 100,000).
check_outputs() {  # folder
  local folder=$1 count made
  (cd "$folder" && "$tobrisk" input.jpg >/dev/null)
  count=$(find "$folder/chunks" -name '*.wav' | wc -l)
  made=$(find "$folder" -maxdepth 1 -name 'input_*.wav' | wc -l)
  ((made == count)) || { echo "tobrisk made $made outputs, expected $count" >&2; exit 1; }
  if ((count > 0)); then
    cmp -s <(cd "$folder/chunks" && printf '%s\n' *.wav | sort -n | xargs cat) \
      <(cd "$folder" && printf '%s\n' input_*.wav | sort -t_ -k2 -n | xargs cat) ||
      { echo "tobrisk's outputs differ from the chunks" >&2; exit 1; }
  fi
  find "$folder" -maxdepth 1 -name 'input_*.wav' -delete
}

declare -A rss
peak_rss() {  # folder label
  rss[$2]=$( (cd "$1" && /usr/bin/time -f %M "$tobrisk" input.jpg 2>&1 >/dev/null) | tail -n 1)
  find "$1" -maxdepth 1 -name 'input_*.wav' -delete
}

make_folder() {  # kind size (a kind with -wine after it: that kind's input, for Wine)
  local folder=$work/$1
  mkdir -p "$folder/chunks"
  echo "== $1: writing $(($2 / 1024 / 1024)) MiB" >&2
  "$make_input" "${1%-wine}" "$2" "$folder/input.jpg" "$folder/chunks"
  # Warm the cache.
  cat "$folder/input.jpg" >/dev/null
  find "$folder/chunks" -type f -exec cat {} + >/dev/null
  check_outputs "$folder"
  peak_rss "$folder" "$1"
}

stats() {  # file of seconds: prints "min median"
  sort -g "$1" | awk '{ v[NR] = $1 } END { printf "%s %s\n", v[1], v[int((NR + 1) / 2)] }'
}

pairs=$work/pairs  # lines: label a-tool a-min a-median b-tool b-min b-median target
: >"$pairs"
medians=$work/medians  # lines: kind tool median
: >"$medians"

# Runs a pair interleaved and records it.
pair() {  # label target a-tool a-folder b-tool b-folder
  local label=$1 target=$2 a=$3 a_folder=$4 b=$5 b_folder=$6 run
  : >"$work/a"
  : >"$work/b"
  for ((run = 0; run < runs; run++)); do
    run_tool "$a" "$a_folder" >>"$work/a"
    run_tool "$b" "$b_folder" >>"$work/b"
  done
  read -r a_min a_median < <(stats "$work/a")
  read -r b_min b_median < <(stats "$work/b")
  echo "   $label: $a $a_median s, $b $b_median s" >&2
  echo "$label|$a|$a_min|$a_median|$b|$b_min|$b_median|$target" >>"$pairs"
  echo "$(basename "$a_folder") $a $a_median" >>"$medians"
  echo "$(basename "$b_folder") $b $b_median" >>"$medians"
}

floors=$work/floors  # lines: label|KiB per fault before|after|t min|t median|m min|m median|r min|r median|target
: >"$floors"

# The mapped pass's page faults over a folder's input, as the KiB of the
# file that each fault mapped: 64 where the cache holds small pages (each
# fault maps the 16 pages around it), more where it holds larger blocks.
kib_per_fault() {  # folder
  local faults
  faults=$(/usr/bin/time -f %R "$mapped_pass" "$1/input.jpg" 2>&1 >/dev/null | tail -n 1)
  echo $(($(stat -c %s "$1/input.jpg") / 1024 / (faults > 0 ? faults : 1)))
}

# tobrisk against both floors on one folder's input, interleaved as
# triples; the page cache's layout is read before and after.
against_floors() {  # label target folder
  local label=$1 target=$2 folder=$3 run before after tool
  before=$(kib_per_fault "$folder")
  for tool in tobrisk mapped-pass read-pass; do : >"$work/$tool"; done
  for ((run = 0; run < runs; run++)); do
    for tool in tobrisk mapped-pass read-pass; do run_tool $tool "$folder" >>"$work/$tool"; done
  done
  after=$(kib_per_fault "$folder")
  read -r t_min t_median < <(stats "$work/tobrisk")
  read -r m_min m_median < <(stats "$work/mapped-pass")
  read -r r_min r_median < <(stats "$work/read-pass")
  echo "   $label: tobrisk $t_median s, mapped pass $m_median s, read pass $r_median s" \
    "($before / $after KiB per fault)" >&2
  echo "$label|$before|$after|$t_min|$t_median|$m_min|$m_median|$r_min|$r_median|$target" \
    >>"$floors"
  for tool in tobrisk mapped-pass read-pass; do
    echo "$(basename "$folder") $tool $(stats "$work/$tool" | cut -d' ' -f2)" >>"$medians"
  done
}

# A copy of a folder whose input is written anew in 4 KiB steps, so that
# the page cache holds it in small pages; its outputs are checked again.
small_page_copy() {  # folder copy
  mkdir -p "$2"
  cp -al "$1/chunks" "$2/chunks"
  dd if="$1/input.jpg" of="$2/input.jpg" bs=4096 status=none
  check_outputs "$2"
}

make_folder two-chunks "$size"
against_floors "two wave chunks, $size_mib MiB, written in 1 MiB steps" "<= 1.05" \
  "$work/two-chunks"
small_page_copy "$work/two-chunks" "$work/two-chunks-4k"
against_floors "two wave chunks, $size_mib MiB, written in 4 KiB steps" "<= 1.05" \
  "$work/two-chunks-4k"
rm -rf "$work/two-chunks-4k"
printf 'wav\ty\t%s\tRIFF????WAVE\n' $((4 << 20)) >"$work/carver.conf"
pair "two wave chunks, $size_mib MiB" "" tobrisk "$work/two-chunks" cat "$work/two-chunks"
if ((has_foremost)); then
  pair "two wave chunks, $size_mib MiB" ">= 10" foremost "$work/two-chunks" \
    tobrisk "$work/two-chunks"
fi
rm -rf "$work/two-chunks"

if ((has_wine)); then
  make_folder two-chunks-wine $((2 * size))
  pair "under Wine, two wave chunks, $((2 * size_mib)) MiB" "<= 1.10" \
    Tobrisk.exe "$work/two-chunks-wine" read-pass.exe "$work/two-chunks-wine"
  rm -rf "$work/two-chunks-wine"
fi

make_folder random "$size"
against_floors "random, $size_mib MiB (no tag: the scan alone)" "" "$work/random"
pair "random, $size_mib MiB" "" tobrisk "$work/random" cat "$work/random"
rm -rf "$work/random"
for kind in hostile-R hostile-RI hostile-RIF hostile-RIFR; do
  make_folder "$kind" "$size"
  against_floors "$kind, $size_mib MiB" "" "$work/$kind"
  rm -rf "${work:?}/$kind"
done

make_folder big-chunks $((1024 * ((1 << 20) + 4096)))
pair "1,024 chunks of 1 MiB" "<= 1.0" tobrisk "$work/big-chunks" cp-r "$work/big-chunks"
rm -rf "$work/big-chunks"
make_folder small-chunks $((100000 * 128))
pair "100,000 chunks of 64 bytes" "<= 0.65" tobrisk "$work/small-chunks" \
  cp-r "$work/small-chunks"
rm -rf "$work/small-chunks"

# 64 GiB of hole, then one wave of 4 MiB.
sparse=$work/sparse
mkdir -p "$sparse/chunks"
"$make_input" two-chunks $((16 << 20)) "$work/source.jpg" "$sparse/chunks"
rm -f "$work/source.jpg" "$sparse/chunks/2.wav"
truncate -s $((64 << 30)) "$sparse/input.jpg"
cat "$sparse/chunks/1.wav" >>"$sparse/input.jpg"
check_outputs "$sparse"
peak_rss "$sparse" sparse-64GiB
: >"$work/a"
for ((run = 0; run < runs; run++)); do run_tool tobrisk "$sparse" >>"$work/a"; done
read -r sparse_min sparse_median < <(stats "$work/a")

echo
echo "Warm cache, user + system CPU seconds of whole processes, $runs interleaved runs of each:"
echo
echo "| input | KiB per fault of the mapped pass, before / after | tobrisk min | tobrisk median | mapped pass min | mapped pass median | read pass min | read pass median | tobrisk / cheaper floor (medians) | target |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
awk -F'|' '{
  floor = $7 < $9 ? $7 : $9
  ratio = floor > 0 ? sprintf("%.2f", $5 / floor) : "-"
  printf "| %s | %s / %s | %.3f s | %.3f s | %.3f s | %.3f s | %.3f s | %.3f s | %s | %s |\n", $1, $2, $3, $4, $5, $6, $7, $8, $9, ratio, $10
}' "$floors"
echo
echo "| pair | A | A min | A median | B | B min | B median | A / B (medians) | target |"
echo "|---|---|---:|---:|---|---:|---:|---:|---:|"
awk -F'|' '{
  ratio = $7 > 0 ? sprintf("%.2f", $4 / $7) : "-"
  printf "| %s | %s | %.3f s | %.3f s | %s | %.3f s | %.3f s | %s | %s |\n", $1, $2, $3, $4, $5, $6, $7, ratio, $8
}' "$pairs"
echo
echo "64 GiB sparse file with one wave at its end: tobrisk $sparse_min s min, $sparse_median s median (target: under 1 s)"
echo
echo "| input | tobrisk peak RSS |"
echo "|---|---:|"
for label in two-chunks random hostile-R hostile-RI hostile-RIF hostile-RIFR big-chunks \
  small-chunks sparse-64GiB; do
  echo "| $label | $((rss[$label] / 1024)) MiB |"
done

# The chart: throughput per CPU second of each tool on the inputs of
# SIZE MiB, from the medians above.
mkdir -p docs
awk -v mib="$size_mib" -v runs="$runs" '
  { key = $1 " " $2; if (!(key in s)) { s[key] = $3 } }
  END {
    nk = split("two-chunks random hostile-R hostile-RI hostile-RIF hostile-RIFR", kinds, " ")
    nt = split("cat mapped-pass read-pass tobrisk foremost", tools, " ")
    split("#9e9e9e #8c564b #bcbd22 #1f77b4 #ff7f0e", colour, " ")
    top = 0
    for (k = 1; k <= nk; k++) for (t = 1; t <= nt; t++) {
      v = s[kinds[k] " " tools[t]]; g[k, t] = v > 0 ? mib / 1024 / v : 0
      if (g[k, t] > top) top = g[k, t]
    }
    top = top > 0 ? top * 1.15 : 1
    bar = 14; group = nt * bar + 16; left = 120; width = 560
    height = 60 + nk * group + 40
    printf "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" font-family=\"sans-serif\" font-size=\"12\">\n", left + width + 40, height
    printf "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n"
    printf "<text x=\"10\" y=\"20\" font-size=\"14\" font-weight=\"bold\">Throughput in GiB per CPU second, %d MiB inputs, warm cache (median of %d runs)</text>\n", mib, runs
    for (t = 1; t <= nt; t++) {
      printf "<rect x=\"%d\" y=\"32\" width=\"12\" height=\"12\" fill=\"%s\"/><text x=\"%d\" y=\"42\">%s</text>\n", left + (t - 1) * 110, colour[t], left + (t - 1) * 110 + 16, tools[t]
    }
    for (k = 1; k <= nk; k++) {
      y0 = 60 + (k - 1) * group
      printf "<text x=\"%d\" y=\"%d\" text-anchor=\"end\">%s</text>\n", left - 8, y0 + nt * bar / 2 + 4, kinds[k]
      for (t = 1; t <= nt; t++) {
        if (g[k, t] == 0) continue
        w = g[k, t] / top * width; y = y0 + (t - 1) * bar
        printf "<rect x=\"%d\" y=\"%d\" width=\"%.1f\" height=\"%d\" fill=\"%s\"/>", left, y, w, bar - 2, colour[t]
        printf "<text x=\"%.1f\" y=\"%d\" font-size=\"10\">%.2f</text>\n", left + w + 4, y + bar - 4, g[k, t]
      }
    }
    printf "<line x1=\"%d\" y1=\"55\" x2=\"%d\" y2=\"%d\" stroke=\"black\"/>\n", left, left, height - 30
    printf "</svg>\n"
  }' "$medians" >"$chart"
echo
echo "chart: $chart"
