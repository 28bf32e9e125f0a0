#!/usr/bin/env bash
# Times whole processes on the same warm-cache inputs: tobrisk, cat (the
# cost of just reading the input, the limit) and the file carvers foremost
# and scalpel, set up to carve RIFF/WAVE. Counts user plus system CPU
# seconds of each process (so tobrisk's fixed pauses do not count), takes
# the median of RUNS runs, prints a Markdown table and draws the
# throughput chart docs/throughput.svg.
#
#   scripts/bench.sh [SIZE_MIB]     (default 1024; RUNS=5 by default)
#
# The inputs (kinds in bench/bench_inputs.h) go to a temporary folder on
# disk and are removed at the end. tobrisk's outputs are checked against
# the chunks embedded in each input.
set -euo pipefail
cd "$(dirname "$0")/.."

size_mib=${1:-1024}
runs=${RUNS:-5}
size=$((size_mib * 1024 * 1024))
kinds=(random two-chunks many-chunks hostile-R hostile-RI hostile-RIF hostile-RIFR)
chart=docs/throughput.svg

cmake --preset linux >/dev/null
cmake --build --preset linux --target tobrisk make_bench_input >/dev/null
tobrisk=$PWD/build/linux/console/tobrisk
make_input=$PWD/build/linux/bench/make_bench_input

tools=(cat tobrisk)
for carver in foremost scalpel; do
  if command -v "$carver" >/dev/null; then
    tools+=("$carver")
  else
    echo "note: $carver is not installed (apt-get install $carver); left out" >&2
  fi
done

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

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The carvers' configuration: one RIFF/WAVE rule whose largest carve is
# the size of the input's chunks.
write_carver_config() {
  printf 'wav\ty\t%s\tRIFF????WAVE\n' "$1" >"$work/carver.conf"
}

run_tool() {  # tool input-folder
  local tool=$1 folder=$2
  case $tool in
    cat) cpu_seconds cat "$folder/input.jpg" ;;
    tobrisk)
      local seconds
      seconds=$(cd "$folder" && cpu_seconds "$tobrisk" input.jpg)
      rm -f "$folder"/input_*.wav
      echo "$seconds" ;;
    foremost)
      cpu_seconds foremost -Q -c "$work/carver.conf" -i "$folder/input.jpg" -o "$work/out"
      rm -rf "$work/out" ;;
    scalpel)
      cpu_seconds scalpel -c "$work/carver.conf" -o "$work/out" "$folder/input.jpg"
      rm -rf "$work/out" ;;
  esac
}

# tobrisk's outputs must be the embedded chunks, byte for byte.
check_outputs() {  # input-folder
  local folder=$1 count=0 expected
  (cd "$folder" && "$tobrisk" input.jpg >/dev/null)
  for expected in "$folder"/chunks/*.wav; do
    [[ -e $expected ]] || continue
    count=$((count + 1))
    cmp -s "$expected" "$folder/input_$(basename "$expected")" ||
      { echo "tobrisk output $(basename "$expected") differs from the chunk" >&2; exit 1; }
  done
  local made
  made=$(find "$folder" -name 'input_*.wav' | wc -l)
  ((made == count)) || { echo "tobrisk made $made outputs, expected $count" >&2; exit 1; }
  rm -f "$folder"/input_*.wav
  echo "$count"
}

results=$work/results  # lines: kind tool seconds
: >"$results"
declare -A chunks memory
for kind in "${kinds[@]}"; do
  folder=$work/$kind
  mkdir -p "$folder/chunks"
  echo "== $kind: writing $size_mib MiB" >&2
  "$make_input" "$kind" "$size" "$folder/input.jpg" "$folder/chunks"
  chunk_size=$(find "$folder/chunks" -name '*.wav' -printf '%s\n' -quit)
  write_carver_config "${chunk_size:-4194304}"
  cat "$folder/input.jpg" >/dev/null  # warm the cache
  chunks[$kind]=$(check_outputs "$folder")
  memory[$kind]=$( (cd "$folder" && /usr/bin/time -f %M "$tobrisk" input.jpg 2>&1 >/dev/null) | tail -n 1)
  rm -f "$folder"/input_*.wav
  for tool in "${tools[@]}"; do
    seconds=$(for ((run = 0; run < runs; run++)); do run_tool "$tool" "$folder"; done | median)
    echo "   $tool: $seconds s" >&2
    echo "$kind $tool $seconds" >>"$results"
  done
  rm -rf "$folder"
done

# The table: CPU seconds and throughput per tool and input.
echo
echo "Input of $size_mib MiB, warm cache, user + system CPU seconds (median of $runs runs) and throughput:"
echo
header="| input | chunks | tobrisk max RSS |"
rule="|---|---:|---:|"
for tool in "${tools[@]}"; do header+=" $tool |"; rule+="---:|"; done
echo "$header"
echo "$rule"
for kind in "${kinds[@]}"; do
  row="| $kind | ${chunks[$kind]} | $((memory[$kind] / 1024)) MiB |"
  for tool in "${tools[@]}"; do
    row+=$(awk -v k="$kind" -v t="$tool" -v mib="$size_mib" '$1 == k && $2 == t {
      if ($3 > 0) printf " %.3f s (%.2f GiB/s) |", $3, mib / 1024 / $3
      else printf " %.3f s |", $3 }' "$results")
  done
  echo "$row"
done
echo
awk -v mib="$size_mib" '
  { s[$1 " " $2] = $3 }
  END {
    base = s["two-chunks tobrisk"]
    if (base > 0) {
      printf "two chunks: tobrisk / cat = %.2f", base / s["two-chunks cat"]
      if (s["two-chunks foremost"] > 0) printf "; foremost / tobrisk = %.1f", s["two-chunks foremost"] / base
      if (s["two-chunks scalpel"] > 0) printf "; scalpel / tobrisk = %.1f", s["two-chunks scalpel"] / base
      printf "\n"
    }
    if (s["random tobrisk"] > 0) {
      printf "tobrisk per byte, hostile / random:"
      split("hostile-R hostile-RI hostile-RIF hostile-RIFR", h, " ")
      for (i = 1; i <= 4; i++) printf " %s %.2f", h[i], s[h[i] " tobrisk"] / s["random tobrisk"]
      printf "\n"
    }
  }' "$results"

# The chart: one group of bars per input, one bar per tool, in GiB/s of
# CPU time.
mkdir -p docs
awk -v mib="$size_mib" -v runs="$runs" -v tool_list="${tools[*]}" -v kind_list="${kinds[*]}" '
  { s[$1 " " $2] = $3 }
  END {
    nt = split(tool_list, tools, " "); nk = split(kind_list, kinds, " ")
    split("#9e9e9e #1f77b4 #ff7f0e #2ca02c", colour, " ")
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
      printf "<rect x=\"%d\" y=\"32\" width=\"12\" height=\"12\" fill=\"%s\"/><text x=\"%d\" y=\"42\">%s</text>\n", left + (t - 1) * 100, colour[t], left + (t - 1) * 100 + 16, tools[t]
    }
    for (k = 1; k <= nk; k++) {
      y0 = 60 + (k - 1) * group
      printf "<text x=\"%d\" y=\"%d\" text-anchor=\"end\">%s</text>\n", left - 8, y0 + nt * bar / 2 + 4, kinds[k]
      for (t = 1; t <= nt; t++) {
        w = g[k, t] / top * width; y = y0 + (t - 1) * bar
        printf "<rect x=\"%d\" y=\"%d\" width=\"%.1f\" height=\"%d\" fill=\"%s\"/>", left, y, w, bar - 2, colour[t]
        printf "<text x=\"%.1f\" y=\"%d\" font-size=\"10\">%.2f</text>\n", left + w + 4, y + bar - 4, g[k, t]
      }
    }
    printf "<line x1=\"%d\" y1=\"55\" x2=\"%d\" y2=\"%d\" stroke=\"black\"/>\n", left, left, height - 30
    printf "</svg>\n"
  }' "$results" >"$chart"
echo
echo "chart: $chart"
