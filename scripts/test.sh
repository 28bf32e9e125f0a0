#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

sections=0
# The sections that left this machine alone instead of running (each has
# said why).
skipped_sections=()
section() {
  echo "== $1"
  current_section=$1
  sections=$((sections + 1))
}

# Whether every test can run on this machine: as root, where a small tmpfs
# can be mounted and a program can be started as the user nobody (the
# full-disk and refused-access tests need these). Sets why_not otherwise.
why_not=""
every_test_can_run() {
  if [[ $(id -u) -ne 0 ]]; then
    why_not="not root"
    return 1
  fi
  local mount_point
  mount_point=$(mktemp -d)
  if mount -t tmpfs -o size=64k tmpfs "$mount_point" 2>/dev/null; then
    umount "$mount_point"
  else
    why_not="cannot mount a tmpfs"
  fi
  rmdir "$mount_point"
  if [[ -z $why_not ]] &&
    ! setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null; then
    why_not="cannot run as nobody"
  fi
  [[ -z $why_not ]]
}
if every_test_can_run; then
  skips_fail=1
else
  skips_fail=0
  echo "Not every test can run here ($why_not): skipped tests are listed, not failed."
fi

# Skips that are no fault even where every test can run, by test name
# (a bash pattern), each with its reason.
declare -A allowed_skips=()
# The AVX2 tag search is tested only where the processor has AVX2.
if ! grep -qw avx2 /proc/cpuinfo 2>/dev/null; then
  allowed_skips['*/avx2']="this processor has no AVX2"
fi

# The tests that skipped, one entry per run_ctest: the section, then the
# names.
skip_report=()
print_skips() {
  ((${#skip_report[@]} > 0)) || return 0
  echo "== Skipped tests, by section"
  printf '%s\n' "${skip_report[@]}"
}
trap print_skips EXIT

# run_ctest [--strict] [--wine] CTEST_ARGUMENT...
# Runs ctest for the current section and notes the tests that skipped. Where
# every GoogleTest test is a ctest test of its own, ctest marks a skip as not
# run (gtest_discover_tests sets the pattern for it); with --wine, where a
# ctest test is a whole program run under Wine, the programs' own XML
# reports name the tests that skipped. With --strict, a skip fails the
# section where every test can run, unless a pattern of allowed_skips
# matches the test.
run_ctest() {
  local strict=0 wine=0
  while (($# > 0)); do
    case $1 in
      --strict) strict=1 ;;
      --wine) wine=1 ;;
      *) break ;;
    esac
    shift
  done
  local results status=0
  results=$(mktemp -d)
  mkdir "$results/gtest"
  if ((wine)); then
    GTEST_OUTPUT="xml:$(winepath -w "$results/gtest")\\" \
      ctest "$@" --output-junit "$results/ctest.xml" || status=$?
  else
    ctest "$@" --output-junit "$results/ctest.xml" || status=$?
  fi
  local skipped=() unexpected=() name entry
  mapfile -t skipped < <(python3 scripts/lib/skipped_tests.py "$results/ctest.xml" "$results/gtest")
  rm -rf "$results"
  entry="$current_section: ${#skipped[@]} skipped"
  for name in "${skipped[@]}"; do
    local allowed='' pattern
    for pattern in "${!allowed_skips[@]}"; do
      # shellcheck disable=SC2053  # the key is a pattern
      if [[ $name == $pattern ]]; then allowed=${allowed_skips[$pattern]}; fi
    done
    if [[ -n $allowed ]]; then
      entry+=$'\n'"  $name (allowed: $allowed)"
    else
      entry+=$'\n'"  $name"
      if ((strict && skips_fail)); then unexpected+=("$name"); fi
    fi
  done
  skip_report+=("$entry")
  if ((${#unexpected[@]} > 0)); then
    echo "Skipped although every test can run here: ${unexpected[*]}" >&2
    ((status != 0)) || status=1
  fi
  return "$status"
}

section "Style: .editorconfig, the formatter, clang-tidy, shellcheck, pyflakes and the layering"
# First, so that a finding ends the run before the long builds; lint.sh
# configures the Linux, Windows and fuzz builds, whose compile commands
# clang-tidy reads.
scripts/lint.sh

section "Linux build and tests: GCC, the plain Release build, warnings as errors"
# The build that users and packagers make (-O3, no hardening), where GCC's
# optimiser finds warnings that the linux preset's -O2 does not; clang
# builds the same sources in the sanitized section below. The linux preset
# itself, from which the Debian packages are made, is built by the release
# section.
cmake --preset gcc-release
cmake --build --preset gcc-release
run_ctest --strict --preset gcc-release

section "Release: made twice, in two folders, one after the other: the same bytes"
scripts/test-release.sh

section "Debian packages of the release: checked by lintian, installed, used and removed"
# The test installs tobrisk and tobrisk-gui system-wide and purges them at
# the end, also a copy that was there before it. Outside CI (CI unset) a
# copy that dpkg knows in any state is the developer's: the section leaves
# it alone and says how to run the test anyway.
tobrisk_known_to_dpkg=()
for package in tobrisk tobrisk-gui; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  if [[ -n $status && $status != *not-installed ]]; then
    tobrisk_known_to_dpkg+=("$package ($status)")
  fi
done
if [[ -z ${CI:-} ]] && ((${#tobrisk_known_to_dpkg[@]} > 0)); then
  skipped_sections+=("$current_section")
  echo "Skipped: this machine has ${tobrisk_known_to_dpkg[*]}, which this test did not" \
    "install and would purge. To run it anyway, and lose that copy: CI=1 scripts/test.sh," \
    "or scripts/test-packages-debian.sh dist after this run."
else
  # Its test compares the installed program with the linux build's.
  cmake --build --preset linux --target tobrisk
  scripts/test-packages-debian.sh dist
fi

section "Sanitized build (AddressSanitizer, UndefinedBehaviorSanitizer) and tests"
cmake --preset asan
cmake --build --preset asan
run_ctest --strict --preset asan

section "Fuzzing ExtractFromFile"
scripts/fuzz.sh

section "32-bit Windows build and tests, under Wine"
# shellcheck source=scripts/lib/wine.sh
source scripts/lib/wine.sh
# The build's own prefix, build/wine, unless the caller names one.
wine_use_build_prefix
cmake --preset win32
cmake --build --preset win32
# One Wine server and its services for the whole section, away from the
# pipes of the test runs.
wine_start_server
run_ctest --wine --preset win32

section "End-to-end tests against Tobrisk.exe under Wine"
TOBRISK_PROGRAM="$PWD/build/win32/console/Tobrisk.exe" TOBRISK_LAUNCHER=wine \
  TOBRISK_TARGET=win32 run_ctest --preset gcc-release -L e2e

section "Windowed program under Wine, on a virtual display"
# Its files are dragged from the linux build's drag source.
cmake --build --preset linux --target drag_source
scripts/test-gui-win32.sh

section "Windows zip and installer of the release, installed and removed under Wine in a prefix of their own"
scripts/test-packages-win32.sh dist

# Every section above stops the script when it fails (the skips found so
# far are listed then as well); reaching this line means all of them passed.
trap - EXIT
print_skips
if ((${#skipped_sections[@]} > 0)); then
  echo "== Sections skipped"
  printf '%s\n' "${skipped_sections[@]}"
fi
echo "sections: $((sections - ${#skipped_sections[@]})) passed, ${#skipped_sections[@]} skipped, 0 failed"
