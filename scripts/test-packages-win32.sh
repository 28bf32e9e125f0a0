#!/usr/bin/env bash
# Tests what a Windows user downloads, as a user would use it: the zip's
# contents, and the installer under Wine in a fresh prefix of its own
# (build/wine-packages, made anew on every run): a silent install into
# Program Files, the files, shortcuts and uninstall entry it leaves, the
# installed Tobrisk.exe on the sample, a silent uninstall that takes away
# everything installed and nothing else, and the same with /D= into a
# folder that also holds the user's own files. Needs the win32 build and
# its package target (scripts/test.sh builds them), or the zip and the
# installer in the folder given (the release's dist/, say) and the win32
# build; about 40 seconds.
# shellcheck disable=SC2016  # the bash -c programs expand their own $1
set -euo pipefail
given=${1:+$(realpath "$1")}
cd "$(dirname "$0")/.."
build=$PWD/build/win32
packages_dir=${given:-$build}
zip=$packages_dir/Tobrisk-1.0-win32.zip
setup=$packages_dir/Tobrisk-1.0-win32-setup.exe
work=$(mktemp -d)

export WINEPREFIX=$PWD/build/wine-packages
export WINEDEBUG=-all
# No .NET or HTML engine, and no menu entries, icons or file types handed
# to the Linux desktop: the prefix stays the only thing Wine writes to.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export XDG_DATA_HOME=$work/xdg-data XDG_CONFIG_HOME=$work/xdg-config
# The Wine server's socket folder too.
export TMPDIR=$work
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work" "$WINEPREFIX"
}
trap cleanup EXIT

# shellcheck source=scripts/lib/checks.sh
source scripts/lib/checks.sh
# Runs a Windows program and waits until every process of the prefix has
# ended (an uninstaller goes on in a copy of itself after it returns).
run_wine() {
  wine "$@" </dev/null
  local status=$?
  wineserver -w
  return $status
}

# The zip: exactly the two programs and the two texts, at its top; the
# texts with CR LF line ends, the licence the project's.
mkdir "$work/zip"
(cd "$work/zip" && unzip -q "$zip")
check "zip holds Tobrisk.exe, Tobrisk GUI.exe, README.txt, LICENSE.txt" \
  test "$(unzip -Z1 "$zip" | LC_ALL=C sort | tr '\n' '|')" = \
  "LICENSE.txt|README.txt|Tobrisk GUI.exe|Tobrisk.exe|"
crlf_only() { ! grep -q $'[^\r]$\|^$' "$1" && [[ $(tail -c 2 "$1" | od -An -c | tr -d ' ') == '\r\n' ]]; }
for text in README.txt LICENSE.txt; do
  check "$text ends every line in CR LF" crlf_only "$work/zip/$text"
done
check "LICENSE.txt is LICENSE" cmp -s <(tr -d '\r' <"$work/zip/LICENSE.txt") LICENSE
for exe in Tobrisk.exe "Tobrisk GUI.exe"; do
  check "$exe is a 32-bit Windows program" \
    bash -c 'file -b "$1" | grep -q "^PE32 executable (.*) Intel 80386"' sh "$work/zip/$exe"
  check "$exe names the licence in its version information" bash -c \
    "i686-w64-mingw32-windres -i \"\$1\" -O rc | grep -qF 'VALUE \"LegalCopyright\", \"Copyright (c) 2023-2026 the Tobrisk developers, MIT License\"'" \
    sh "$work/zip/$exe"
done

# A fresh prefix; the list of its files before the install, to compare
# with what is left after the uninstall. Wine keeps its registry in the
# prefix's .reg files and NSIS its uninstaller's working copy in a temp
# folder; those are not the installation's.
rm -rf "$WINEPREFIX"
wineboot -i </dev/null >/dev/null 2>&1
wineserver -w
prefix_files() {
  (cd "$WINEPREFIX" && find . \( -path './*.reg' -o -path './drive_c/users/*/Temp*' \
    -o -path './drive_c/windows/temp*' \) -prune -o -print | LC_ALL=C sort)
}
prefix_files >"$work/before"

programs_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tobrisk'
reg_value() {  # prints the type and data of one value of the uninstall entry
  wine reg query "$programs_key" /v "$1" </dev/null 2>/dev/null | tr -d '\r' |
    sed -n "s/^    $1    \(REG_[A-Z]*\)    \(.*\)$/\1 \2/p"
}
link_target() {  # the local path a shortcut leads to
  strings -a "$1" | grep -m1 '^[A-Z]:\\.*\.exe$'
}

# Installs silently into the folder given as a Windows path (the default,
# Program Files\Tobrisk, when it is empty) and checks everything the
# installer leaves.
install_and_check() {
  local folder=$1 expect_folder=$1
  if [[ -z $folder ]]; then
    expect_folder='C:\Program Files\Tobrisk'
    check "silent install" run_wine "$setup" /S
  else
    # /D= comes last and unquoted, blanks and all, which Wine's quoting of
    # arguments would not leave alone: the command line is a batch file's.
    printf '%s /S /D=%s\r\n' "$(winepath -w "$setup")" "$folder" >"$work/install.bat"
    check "silent install with /D=$folder" run_wine cmd /c "$(winepath -w "$work/install.bat")"
  fi
  installed=$(winepath -u "$expect_folder")
  installed=${installed%/}
  check "installed: the programs, the texts and the uninstaller" \
    test "$(find "$installed" -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort | tr '\n' '|')" = \
    "LICENSE.txt|README.txt|Tobrisk GUI.exe|Tobrisk.exe|Uninstall.exe|"
  for file in Tobrisk.exe "Tobrisk GUI.exe" README.txt LICENSE.txt; do
    check "installed $file is the zip's" cmp -s "$installed/$file" "$work/zip/$file"
  done
  start_menu=$(winepath -u 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs')
  check "Start menu shortcut \"Tobrisk GUI\" starts Tobrisk GUI.exe" \
    test "$(link_target "$start_menu/Tobrisk GUI.lnk")" = "$expect_folder\\Tobrisk GUI.exe"
  send_to=$(winepath -u "$(wine cmd /c echo %APPDATA% </dev/null | tr -d '\r')\\Microsoft\\Windows\\SendTo")
  check "Send To entry \"Tobrisk\" runs Tobrisk.exe" \
    test "$(link_target "$send_to/Tobrisk.lnk")" = "$expect_folder\\Tobrisk.exe"
  check "uninstall entry: name" test "$(reg_value DisplayName)" = "REG_SZ Tobrisk"
  check "uninstall entry: version" test "$(reg_value DisplayVersion)" = "REG_SZ 1.0"
  check "uninstall entry: publisher" test "$(reg_value Publisher)" = "REG_SZ the Tobrisk developers"
  check "uninstall entry: icon" test "$(reg_value DisplayIcon)" = "REG_SZ $expect_folder\\Tobrisk GUI.exe,0"
  check "uninstall entry: folder" test "$(reg_value InstallLocation)" = "REG_SZ $expect_folder"
  check "uninstall entry: uninstaller" \
    test "$(reg_value UninstallString)" = "REG_SZ \"$expect_folder\\Uninstall.exe\""
  check "uninstall entry: silent uninstaller" \
    test "$(reg_value QuietUninstallString)" = "REG_SZ \"$expect_folder\\Uninstall.exe\" /S"
  # NSIS counts each file's size in whole KiB.
  local size bytes
  size=$(reg_value EstimatedSize)
  bytes=$(cat "$installed"/* | wc -c)
  check "uninstall entry: size ($size, files of $bytes bytes)" \
    bash -c '[[ $1 == "REG_DWORD 0x"* ]] && (( ${1#REG_DWORD } * 1024 <= $2 && $2 < (${1#REG_DWORD } + 5) * 1024 ))' \
    sh "$size" "$bytes"
}

uninstall_and_check() {
  local folder=$1
  check "silent uninstall" run_wine "$folder\\Uninstall.exe" /S
  check "uninstall entry removed" bash -c '! wine reg query "$1" </dev/null >/dev/null 2>&1' sh "$programs_key"
}

# 1. Into Program Files; the installed Tobrisk.exe on the sample, run in a
# folder of the user's, gives the memo and the same report as the tested
# build.
install_and_check ""
mkdir "$work/memos" "$work/reference"
cp samples/voice-memo.jpg "$work/memos/"
cp samples/voice-memo.jpg "$work/reference/"
check "installed Tobrisk.exe runs on the sample" \
  bash -c 'cd "$1" && wine "C:\\Program Files\\Tobrisk\\Tobrisk.exe" voice-memo.jpg </dev/null >../memos.out' \
  sh "$work/memos"
(cd "$work/reference" && wine "$build/console/Tobrisk.exe" voice-memo.jpg </dev/null >../reference.out)
check "its report is the built program's" cmp -s "$work/memos.out" "$work/reference.out"
check "the recovered WAV is the memo" cmp -s "$work/memos/voice-memo_1.wav" samples/memo.wav
uninstall_and_check 'C:\Program Files\Tobrisk'
prefix_files >"$work/after"
check "nothing of the installation is left in the prefix" \
  diff -u "$work/before" "$work/after"
check "the recovered WAV is still there" cmp -s "$work/memos/voice-memo_1.wav" samples/memo.wav

# 2. With /D= into a folder with a blank in its name, where the user then
# recovers a memo too: the uninstaller takes its own files and leaves the
# folder with the user's.
install_and_check 'C:\Tools\Tobrisk Test'
tools=$(winepath -u 'C:\Tools\Tobrisk Test')
tools=${tools%/}
cp samples/voice-memo.jpg "$tools/"
(cd "$tools" && wine ./Tobrisk.exe voice-memo.jpg </dev/null >/dev/null)
uninstall_and_check 'C:\Tools\Tobrisk Test'
check "the folder keeps the user's files only" \
  test "$(find "$tools" -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort | tr '\n' '|')" = "voice-memo.jpg|voice-memo_1.wav|"
check "the user's WAV in it is untouched" cmp -s "$tools/voice-memo_1.wav" samples/memo.wav
rm -rf "$(dirname "$tools")"
prefix_files >"$work/after"
check "nothing else is left in the prefix" diff -u "$work/before" "$work/after"
echo "Windows packages: all checks passed"
