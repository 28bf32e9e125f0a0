#!/usr/bin/env bash
# Checks the house style and fails on the first kind of finding: the
# formatter (.clang-format) and clang-tidy (.clang-tidy) over the C++
# sources that git tracks, shellcheck over every shell script it tracks.
# Every finding names its file and line.
#
#   scripts/lint.sh         check
#   scripts/lint.sh --fix   apply the formatter to the same sources instead
#
# clang-tidy reads the linux preset's compile_commands.json: the script
# configures the preset and builds what the sources include from the
# build (the window's ui_form1.h, and the libraries that its step waits
# for, which the Linux build then reuses). Runs as many checks at once as
# there are processors.
set -euo pipefail
cd "$(dirname "$0")/.."

# The C++ sources (the .in templates are not C++ until CMake fills them).
cpp_sources() { git ls-files -z -- '*.cc' '*.h'; }

if [[ ${1:-} == --fix ]]; then
  cpp_sources | xargs -0 clang-format -i
  exit 0
elif (($# > 0)); then
  echo "usage: $0 [--fix]" >&2
  exit 2
fi

jobs=$(nproc)
found=()

echo "-- clang-format: $(cpp_sources | tr -cd '\0' | wc -c) files"
# One line for each place that the formatter would change (it shows the
# line itself as well), and how to apply it.
if ! report=$(cpp_sources | xargs -0 clang-format --dry-run --Werror 2>&1); then
  grep -F -- '-Wclang-format-violations' <<<"$report" || printf '%s\n' "$report"
  echo "(scripts/lint.sh --fix applies the formatter)"
  found+=(clang-format)
fi

# The scripts: *.sh, and any other file that starts with a sh or bash
# shebang.
scripts=()
while IFS= read -r -d '' file; do
  if [[ $file == *.sh ]] || head -n 1 "$file" | grep -qE '^#!.*[/ ](ba)?sh( |$)'; then
    scripts+=("$file")
  fi
done < <(git ls-files -z)
echo "-- shellcheck: ${#scripts[@]} scripts"
shellcheck -f gcc "${scripts[@]}" || found+=(shellcheck)

cmake --preset linux >/dev/null
cmake --build --preset linux --target tobrisk_qt_view_autogen >/dev/null
# The sources that the linux build compiles; the others (the Windows ones)
# have no compile command here.
mapfile -d '' tidy_sources < <(
  python3 -c '
import json, os, subprocess, sys
root = os.getcwd()
built = {os.path.relpath(entry["file"], root)
         for entry in json.load(open("build/linux/compile_commands.json"))}
tracked = subprocess.run(["git", "ls-files", "-z", "--", "*.cc"], check=True,
                         capture_output=True).stdout.decode().split("\0")
sys.stdout.write("".join(path + "\0" for path in tracked if path in built))
')
echo "-- clang-tidy: ${#tidy_sources[@]} files"
# Each file's report whole, and only when it has findings (clang-tidy
# counts the warnings it suppressed in system headers on every file).
# shellcheck disable=SC2016  # the program expands its own $1
printf '%s\0' "${tidy_sources[@]}" | xargs -0 -P "$jobs" -n 1 bash -c '
  if ! report=$(clang-tidy -p build/linux --quiet "$1" 2>&1); then
    grep -v "^[0-9]* warnings\? generated\.$" <<<"$report"
    exit 1
  fi' sh || found+=(clang-tidy)

if ((${#found[@]} > 0)); then
  echo "lint: findings of ${found[*]}" >&2
  exit 1
fi
echo "lint: no findings"
