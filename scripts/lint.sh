#!/usr/bin/env bash
# Checks the house style: the rules of .editorconfig (line ends, final
# line ends, no trailing blanks, UTF-8) over every file that git tracks,
# the formatter (.clang-format) and clang-tidy (.clang-tidy) over the C++
# sources it tracks, shellcheck over every shell script and pyflakes over
# every Python source it tracks. Every finding names its file and line;
# any finding fails the run, after all five have run. The checkers of
# .editorconfig and of the layering are first tested themselves over
# tiny planted trees (scripts/lib/lint_self_test.py).
#
#   scripts/lint.sh         check
#   scripts/lint.sh --fix   apply the formatter to the same sources instead
#
# clang-tidy reads the linux preset's compile_commands.json: the script
# configures the preset and builds what the sources include from the
# build (the window's ui_form1.h, and the libraries that its step waits
# for, which the Linux build then reuses). The sources that only the
# Windows build compiles, and the shared ones with code for Windows alone,
# are read with the win32 preset's compile commands, for mingw-w64's
# target; the fuzzer's with the fuzz preset's. Both presets are only
# configured: nothing that they build is included. Runs as many checks
# at once as there are processors; a source that passed clang-tidy is
# checked again only once it, a header it includes, its compile command
# or the checks change (scripts/lib/clang_tidy_sources.py).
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

found=()

# The two checkers of our own, tested before their verdict is trusted.
scripts/lib/lint_self_test.py || found+=(self-test)

echo "-- editorconfig: $(git ls-files -z | tr -cd '\0' | wc -c) files"
git ls-files -z | xargs -0 scripts/lib/editorconfig_check.py || found+=(editorconfig)

echo "-- clang-format: $(cpp_sources | tr -cd '\0' | wc -c) files"
# One line for each place that the formatter would change (it shows the
# line itself as well), and how to apply it.
if ! report=$(cpp_sources | xargs -0 clang-format --dry-run --Werror 2>&1); then
  grep -F -- '-Wclang-format-violations' <<<"$report" || printf '%s\n' "$report"
  echo "(scripts/lint.sh --fix applies the formatter)"
  found+=(clang-format)
fi

# tracked_in EXTENSION INTERPRETER: the tracked files named *.EXTENSION and
# any other that starts with a shebang of an INTERPRETER (an extended
# pattern), each ended by a NUL.
tracked_in() {
  local file
  while IFS= read -r -d '' file; do
    if [[ $file == *."$1" ]] || head -n 1 "$file" | grep -qE "^#!.*[/ ]$2( |\$)"; then
      printf '%s\0' "$file"
    fi
  done < <(git ls-files -z)
}

# The scripts: *.sh, and any other file that starts with a sh or bash
# shebang.
mapfile -d '' scripts < <(tracked_in sh '(ba)?sh')
echo "-- shellcheck: ${#scripts[@]} scripts"
shellcheck -f gcc "${scripts[@]}" || found+=(shellcheck)
# The layering of ARCHITECTURE.md: no include upwards or across programs.
scripts/lib/check_layers.py || found+=(layers)

# The Python sources: *.py, and any other file that starts with a python
# shebang.
mapfile -d '' python < <(tracked_in py 'python[0-9.]*')
echo "-- pyflakes: ${#python[@]} files"
((${#python[@]} == 0)) || pyflakes3 "${python[@]}" || found+=(pyflakes)

# Every source must be compiled by one of the builds, so the options that
# decide what they compile are given, whatever an earlier configure left
# in their caches (a linux build without its benchmarks, say).
with_everything=(-DTOBRISK_BUILD_TESTS=ON -DTOBRISK_BUILD_BENCHMARKS=ON)
cmake --preset linux "${with_everything[@]}" -DTOBRISK_FUZZ=OFF >/dev/null
cmake --build --preset linux --target tobrisk_qt_view_autogen >/dev/null
cmake --preset win32 "${with_everything[@]}" -DTOBRISK_FUZZ=OFF >/dev/null
cmake --preset fuzz >/dev/null
# Each source is checked by the first of these builds that compiles it:
# the linux build, then the win32 build (the sources of Windows alone),
# then the fuzz build (the fuzzer). The shared sources that have code for
# Windows alone (under _WIN32) are checked by the win32 build as well.
mapfile -d '' sources < <(git ls-files -z -- '*.cc')
mapfile -d '' windows_code < <(git grep -lzw _WIN32 -- '*.cc')
scripts/lib/clang_tidy_sources.py --build build/linux \
  --build build/win32 --target i686-w64-mingw32 --also "${windows_code[@]}" \
  --build build/fuzz -- "${sources[@]}" || found+=(clang-tidy)

if ((${#found[@]} > 0)); then
  echo "lint: findings of ${found[*]}" >&2
  exit 1
fi
echo "lint: no findings"
