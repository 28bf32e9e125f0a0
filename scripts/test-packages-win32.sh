#!/usr/bin/env bash
# Tests what a Windows user downloads, as a user would use it: the zip's
# contents, and the installer under Wine in a fresh prefix of its own
# (build/wine-packages, made anew on every run): a silent install into
# Program Files, the files, shortcuts and uninstall entry it leaves, the
# installed Tobrisk.exe on the sample, the verbs for pictures (their
# command line, and their drop target called as Explorer calls it), a
# silent uninstall that takes away everything installed and nothing
# else, the same with /D= into a folder that also holds the user's own
# files, an update over an earlier installation, the refusal to replace
# or delete a file of the user's, and the hostile states that must leave
# everything of the user's as it was: a forged record of the installed
# files, a second installation into another folder (in both orders), the
# user's own shortcuts under the installer's names, a drive's root as
# the folder, and the folders and states a careless or hostile user gives
# it: /D= with a ";", without a full path, on a missing drive, too long or
# in quotes; folders made above the installation folder; a PATH that leads
# to bin already in another spelling; the window running while it is
# uninstalled; bin replaced by a link; then what the user changed after an
# install (a shortcut replaced, the earlier layout's Tobrisk.exe changed),
# a copy of the installation elsewhere and its uninstaller, a folder made
# before the install, a bin that is a link at install, and a payload with
# a file too many. Needs the zip and the installer in the folder given
# (the release's dist/, say) and the win32 build; without a folder it
# makes them in the win32 build, with the time of the last commit in them
# as the release has it, so that the zip's programs and the installer's
# are the same bytes. About six minutes on two cores.
# shellcheck disable=SC2016  # the bash -c programs expand their own $1
set -euo pipefail
given=${1:+$(realpath "$1")}
cd "$(dirname "$0")/.."
build=$PWD/build/win32
packages_dir=${given:-$build}
if [[ -z $given ]]; then
  # CPack stages the zip and the installer apart; with the build's own
  # time, the programs that the strip step rewrites in each staging carry
  # the second it ran in, and two stagings that cross a second differ.
  SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
  export SOURCE_DATE_EPOCH
  cmake --build "$build" --target package >/dev/null
fi
zip=$packages_dir/Tobrisk-1.0-win32.zip
setup=$packages_dir/Tobrisk-1.0-win32-setup.exe
work=$(mktemp -d)

# shellcheck source=scripts/lib/wine.sh
source scripts/lib/wine.sh
wine_use_prefix "$PWD/build/wine-packages"
# No .NET or HTML engine, and no menu entries, icons or file types handed
# to the Linux desktop: the prefix stays the only thing Wine writes to.
wine_without_engines
WINEDLLOVERRIDES+=";winemenubuilder.exe=d"
export XDG_DATA_HOME=$work/xdg-data XDG_CONFIG_HOME=$work/xdg-config
# The Wine server's socket folder too.
export TMPDIR=$work
cleanup() {
  wine_end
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
  wine_wait
  return $status
}

# The zip: exactly the two programs and the two texts, in a folder of its
# own; the texts with CR LF line ends, the licence the project's.
mkdir "$work/unpacked"
(cd "$work/unpacked" && unzip -q "$zip")
check "zip holds Tobrisk GUI.exe, README.txt, LICENSE.txt and bin\\Tobrisk.exe in Tobrisk-1.0-win32\\" \
  test "$(unzip -Z1 "$zip" | LC_ALL=C sort | tr '\n' '|')" = \
  "Tobrisk-1.0-win32/LICENSE.txt|Tobrisk-1.0-win32/README.txt|Tobrisk-1.0-win32/Tobrisk GUI.exe|Tobrisk-1.0-win32/bin/|Tobrisk-1.0-win32/bin/Tobrisk.exe|"
check "the zip unpacks into that one folder" \
  test "$(ls -A "$work/unpacked")" = Tobrisk-1.0-win32
unpacked=$work/unpacked/Tobrisk-1.0-win32
crlf_only() { ! grep -q $'[^\r]$\|^$' "$1" && [[ $(tail -c 2 "$1" | od -An -c | tr -d ' ') == '\r\n' ]]; }
for text in README.txt LICENSE.txt; do
  check "$text ends every line in CR LF" crlf_only "$unpacked/$text"
done
check "LICENSE.txt is LICENSE" cmp -s <(tr -d '\r' <"$unpacked/LICENSE.txt") LICENSE
for exe in bin/Tobrisk.exe "Tobrisk GUI.exe"; do
  check "$exe is a 32-bit Windows program" \
    bash -c 'file -b "$1" | grep -q "^PE32 executable (.*) Intel 80386"' sh "$unpacked/$exe"
  check "$exe names the licence in its version information" bash -c \
    "i686-w64-mingw32-windres -i \"\$1\" -O rc | grep -qF 'VALUE \"LegalCopyright\", \"Copyright (c) 2023-2026 the Tobrisk developers, MIT License\"'" \
    sh "$unpacked/$exe"
  check "$exe carries an application manifest (resource 1 of type 24)" \
    bash -c 'wrestool -l "$1" | grep -q -- "^--type=24 --name=1 "' sh "$unpacked/$exe"
  wrestool -x --raw --type=24 --name=1 "$unpacked/$exe" >"$work/manifest.xml"
  check "$exe: its manifest is well-formed XML" xmllint --noout "$work/manifest.xml"
  check "$exe: runs as the invoker, without virtualisation" \
    grep -q '<requestedExecutionLevel level="asInvoker" uiAccess="false"/>' "$work/manifest.xml"
  # Windows 7, 8, 8.1 and 10/11.
  check "$exe: supports Windows 7 to 11" bash -c \
    'for id in 35138b9a-5d96-4fbd-8e2d-a2440225f93a 4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 \
       1f676c76-80e1-4239-95bb-83d0f6d0da78 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a; do
       grep -q "<supportedOS Id=\"{$id}\"/>" "$1" || exit 1; done' sh "$work/manifest.xml"
  if [[ $exe == "Tobrisk GUI.exe" ]]; then
    check "$exe: common controls 6" bash -c \
      'tr -s " \n" " " <"$1" | grep -q "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""' \
      sh "$work/manifest.xml"
    check "$exe: unaware of DPI, with GDI scaling" bash -c \
      'grep -q ">false</dpiAware>" "$1" && grep -q ">true</gdiScaling>" "$1"' sh "$work/manifest.xml"
  else
    check "$exe: no other assembly" bash -c '! grep -q "<dependency>" "$1"' sh "$work/manifest.xml"
  fi
done

# A fresh prefix; the list of its files before the install, to compare
# with what is left after the uninstall. Wine keeps its registry in the
# prefix's .reg files and NSIS its uninstaller's working copy in a temp
# folder; those are not the installation's.
wine_fresh_prefix
prefix_files() {
  (cd "$WINEPREFIX" && find . \( -path './*.reg' -o -path './drive_c/users/*/Temp*' \
    -o -path './drive_c/windows/temp*' \) -prune -o -print | LC_ALL=C sort)
}
prefix_files >"$work/before"

programs_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tobrisk'
# The uninstall entry's values as `reg query` prints them, read once per
# installation (each run of reg starts a Windows program).
read_programs_key() {
  wine reg query "$programs_key" </dev/null 2>/dev/null | tr -d '\r' >"$work/programs-key"
}
reg_value() {  # prints the type and data of one value of the uninstall entry
  sed -n "s/^    $1    \(REG_[A-Z]*\)    \(.*\)$/\1 \2/p" "$work/programs-key"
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
  check "installed: the window, the texts, the uninstaller and its record, the folder bin" \
    test "$(find "$installed" -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort | tr '\n' '|')" = \
    "LICENSE.txt|README.txt|Tobrisk GUI.exe|Uninstall.dat|Uninstall.exe|bin|"
  check "bin, the folder on the PATH, holds Tobrisk.exe and nothing else" \
    test "$(find "$installed/bin" -mindepth 1 -printf '%f\n' | tr '\n' '|')" = "Tobrisk.exe|"
  for file in bin/Tobrisk.exe "Tobrisk GUI.exe" README.txt LICENSE.txt; do
    check "installed $file is the zip's" cmp -s "$installed/$file" "$unpacked/$file"
  done
  check "Uninstall.dat records each file written with its SHA-256, and is sealed" \
    record_matches "$installed"
  start_menu=$(winepath -u 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs')
  check "Start menu shortcut \"Tobrisk GUI\" starts Tobrisk GUI.exe" \
    test "$(link_target "$start_menu/Tobrisk GUI.lnk")" = "$expect_folder\\Tobrisk GUI.exe"
  check "it names no working folder (File > Open does not start in the installation folder)" \
    test -z "$(python3 scripts/lib/link_working_folder.py "$start_menu/Tobrisk GUI.lnk")"
  send_to=$(winepath -u "$(wine cmd /c echo %APPDATA% </dev/null | tr -d '\r')\\Microsoft\\Windows\\SendTo")
  check "Send To entry \"Tobrisk\" runs Tobrisk GUI.exe" \
    test "$(link_target "$send_to/Tobrisk.lnk")" = "$expect_folder\\Tobrisk GUI.exe"
  check "it names no working folder" \
    test -z "$(python3 scripts/lib/link_working_folder.py "$send_to/Tobrisk.lnk")"
  read_verbs
  local verb kind
  for verb in 'SystemFileAssociations\.jpg\shell\TobriskRecoverWav' \
    'SystemFileAssociations\.jpeg\shell\TobriskRecoverWav' \
    'SystemFileAssociations\.jpe\shell\TobriskRecoverWav' \
    'SystemFileAssociations\.jfif\shell\TobriskRecoverWav' 'Directory\shell\TobriskRecoverWavs'; do
    if [[ $verb == Directory* ]]; then
      check "verb \"Recover WAVs with Tobrisk\" for folders, for any number of them" \
        test "$(key_values "$verb")" = \
        "(Default) REG_SZ Recover WAVs with Tobrisk|Icon REG_SZ $expect_folder\\Tobrisk GUI.exe,0|MultiSelectModel REG_SZ Player|"
    else
      kind=${verb#*\\}
      check "verb \"Recover WAV with Tobrisk\" for ${kind%%\\*} pictures, for any number of them" \
        test "$(key_values "$verb")" = \
        "(Default) REG_SZ Recover WAV with Tobrisk|Icon REG_SZ $expect_folder\\Tobrisk GUI.exe,0|MultiSelectModel REG_SZ Player|"
    fi
    check "its command runs Tobrisk GUI.exe on one item" \
      test "$(key_values "$verb\\command")" = "(Default) REG_SZ \"$expect_folder\\Tobrisk GUI.exe\" \"%1\"|"
    check "its drop target is the window's class" \
      test "$(key_values "$verb\\DropTarget")" = "CLSID REG_SZ $clsid|"
  done
  check "the class is Tobrisk GUI" test "$(key_values "CLSID\\$clsid")" = "(Default) REG_SZ Tobrisk GUI|"
  check "its local server is Tobrisk GUI.exe with the marker of COM's start" \
    test "$(key_values "CLSID\\$clsid\\LocalServer32")" = \
    "(Default) REG_SZ \"$expect_folder\\Tobrisk GUI.exe\" /TobriskDropTarget|"
  read_programs_key
  check "uninstall entry: name" test "$(reg_value DisplayName)" = "REG_SZ Tobrisk"
  check "uninstall entry: version" test "$(reg_value DisplayVersion)" = "REG_SZ 1.0"
  check "uninstall entry: publisher" test "$(reg_value Publisher)" = "REG_SZ the Tobrisk developers"
  check "uninstall entry: icon" test "$(reg_value DisplayIcon)" = "REG_SZ $expect_folder\\Tobrisk GUI.exe,0"
  check "uninstall entry: folder" test "$(reg_value InstallLocation)" = "REG_SZ $expect_folder"
  check "uninstall entry: Readme, the installed README.txt" \
    test "$(reg_value Readme)" = "REG_SZ $expect_folder\\README.txt"
  check "uninstall entry: uninstaller" \
    test "$(reg_value UninstallString)" = "REG_SZ \"$expect_folder\\Uninstall.exe\""
  check "uninstall entry: silent uninstaller" \
    test "$(reg_value QuietUninstallString)" = "REG_SZ \"$expect_folder\\Uninstall.exe\" /S"
  # NSIS counts each file's size in whole KiB.
  local size bytes
  size=$(reg_value EstimatedSize)
  bytes=$(find "$installed" -type f -exec cat {} + | wc -c)
  check "uninstall entry: size ($size, files of $bytes bytes)" \
    bash -c '[[ $1 == "REG_DWORD 0x"* ]] && (( ${1#REG_DWORD } * 1024 <= $2 && $2 < (${1#REG_DWORD } + 5) * 1024 ))' \
    sh "$size" "$bytes"
}

# The class of the window's drop target, as the build has it.
clsid=$(sed -n 's/^TOBRISK_DROP_TARGET_CLSID:INTERNAL=//p' "$build/CMakeCache.txt")
[[ $clsid == "{"*"}" ]] || { echo "no TOBRISK_DROP_TARGET_CLSID in $build/CMakeCache.txt" >&2; exit 1; }
# The keys of the verbs and of the drop target's class, as `reg query /s`
# prints them, read once (a key that is not there prints nothing).
classes_key='HKLM\Software\Classes'
read_verbs() {
  local key
  for key in SystemFileAssociations 'Directory\shell' "CLSID\\$clsid"; do
    wine reg query "$classes_key\\$key" /s </dev/null 2>/dev/null | tr -d '\r' || true
  done >"$work/verbs"
}
key_values() {  # KEY under HKLM\Software\Classes: its values, "name type data|" each
  KEY="HKEY_LOCAL_MACHINE\\Software\\Classes\\$1" awk '
    $0 == ENVIRON["KEY"] { inside = 1; next }
    inside && $0 == "" { exit }
    inside && sub(/^    /, "") { n = split($0, field, /    /); printf "%s %s %s|", field[1], field[2], field[3] }
  ' "$work/verbs"
}

# Whether Uninstall.dat holds exactly the installed files and their
# SHA-256, in the order written, and ends with the hash of its other lines.
record_matches() {
  local record=$1/Uninstall.dat
  [[ $(head -n 1 "$record") == $'Tobrisk installation record\r' ]] &&
    diff <(sed '1d;$d' "$record" | tr -d '\r' | sed 's/ /  /') \
      <(cd "$1" && sha256sum LICENSE.txt README.txt "Tobrisk GUI.exe" bin/Tobrisk.exe Uninstall.exe |
        sed 's|bin/|bin\\|') &&
    [[ $(tail -n 1 "$record") == "$(head -n -1 "$record" | sha256sum | cut -c1-64)"$'\r' ]]
}

# Seals the record text in $work/record into the folder's Uninstall.dat:
# the hash of its lines as its last line, as anyone can compute it.
seal_record() {
  { cat "$work/record"; printf '%s\r\n' "$(sha256sum <"$work/record" | cut -c1-64)"; } >"$1/Uninstall.dat"
}

# What an earlier version would have left in the folder given as a Windows
# path: another LICENSE.txt, and Tobrisk.exe beside the window with the
# installation folder itself on the PATH; recorded with their hashes, the
# record sealed again.
fake_earlier_version() {
  local folder record hash program_hash
  folder=$(winepath -u "$1")
  folder=${folder%/}
  record=$folder/Uninstall.dat
  printf 'MIT License, as an earlier version of Tobrisk words it\r\n' >"$folder/LICENSE.txt"
  hash=$(sha256sum <"$folder/LICENSE.txt" | cut -c1-64)
  cp "$folder/bin/Tobrisk.exe" "$folder/Tobrisk.exe"
  program_hash=$(sha256sum <"$folder/Tobrisk.exe" | cut -c1-64)
  head -n -1 "$record" | sed "s/^[0-9a-f]\{64\} LICENSE.txt\r\$/$hash LICENSE.txt\r/" >"$work/record"
  grep -q "^$hash LICENSE.txt" "$work/record" || return 1
  printf '%s Tobrisk.exe\r\n' "$program_hash" >>"$work/record"
  seal_record "$folder"
  local path
  path=$(path_value)
  path=${path#REG_EXPAND_SZ }
  wine reg add "$environment_key" /v Path /t REG_EXPAND_SZ /d "${path%\\bin}" /f </dev/null >/dev/null &&
    wine reg add "$programs_key" /v PathEntry /d "$1" /f </dev/null >/dev/null
}

# Runs the silent install into the folder given as a Windows path, from a
# batch file, and expects the exit code given (80 when not given: a file
# that is not Tobrisk's is in the way). The batch file prints the whole
# code; Wine hands a Unix caller only its lowest 8 bits.
silent_install_code() {
  printf '@%s /S /D=%s\r\n@echo exit code %%ERRORLEVEL%%\r\n' "$(winepath -w "$setup")" "$1" \
    >"$work/install.bat"
  run_wine cmd /c "$(winepath -w "$work/install.bat")" | tr -d '\r' | sed -n 's/^exit code //p'
}
install_refused() {
  local code
  code=$(silent_install_code "$1")
  [[ $code == "${2:-80}" ]] || { echo "exit code $code" >&2; return 1; }
}

# The PATH of all users: its type and text.
environment_key='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
path_value() {
  wine reg query "$environment_key" /v Path </dev/null | tr -d '\r' |
    sed -n 's/^    Path    \(REG_[A-Z_]*\)    \(.*\)$/\1 \2/p'
}

# Runs the command line of the verb for pictures, as Explorer would, on a
# picture of the window's driver (a Windows program of the win32 build);
# the window needs a display, and a Wine desktop of its own on it.
run_verb() {
  local driver=$build/tests/gui/win32/gui_driver.exe output
  [[ -f $driver ]] || { echo "missing $driver" >&2; return 1; }
  mkdir "$work/verb"
  # A window left open would keep the Wine desktop, and the test, waiting.
  output=$(timeout 180 xvfb-run -a wine explorer /desktop=TobriskVerb,1024x768 "$(winepath -w "$driver")" \
    --verb "$1" "$(winepath -w "$work/verb")" 2>&1 </dev/null | tr -d '\r')
  echo "$output" | grep -v 'FS volume label' >&2
  [[ $(tail -n 1 <<<"$output") == "gui_driver: all checks passed" ]]
}

# Does what Explorer does for a verb whose drop target is the class given:
# the driver creates its object (COM starts the installed window) and
# drops two pictures on it.
run_drop_target() {
  local driver=$build/tests/gui/win32/gui_driver.exe output
  mkdir "$work/drop-target"
  output=$(timeout 180 xvfb-run -a wine explorer /desktop=TobriskDropTarget,1024x768 \
    "$(winepath -w "$driver")" --drop-target "$1" "$(winepath -w "$work/drop-target")" \
    2>&1 </dev/null | tr -d '\r')
  echo "$output" | grep -v 'FS volume label' >&2
  [[ $(tail -n 1 <<<"$output") == "gui_driver: all checks passed" ]]
}

uninstall_and_check() {
  local folder=$1
  check "silent uninstall" run_wine "$folder\\Uninstall.exe" /S
  check "uninstall entry removed" bash -c '! wine reg query "$1" </dev/null >/dev/null 2>&1' sh "$programs_key"
  read_verbs
  check "the verbs for pictures and folders and the drop target's class removed" \
    bash -c '! grep -q -e TobriskRecoverWav -e "$2" "$1"' sh "$work/verbs" "$clsid"
}

# 1. Into Program Files; the installation folder is added at the end of
# the PATH, so that a Command Prompt finds the installed Tobrisk.exe,
# which run on the sample in a folder of the user's gives the memo and the
# same report as the tested build; the verb for pictures runs the window on
# a picture; the uninstaller leaves the PATH byte for byte as it was.
short_path=$(path_value)
short_path=${short_path#REG_EXPAND_SZ }
wine reg export "$environment_key" "$(winepath -w "$work/environment-before.reg")" /y </dev/null >/dev/null
install_and_check ""
check "the PATH: the installation's folder bin added at its end, the rest as it was" \
  test "$(path_value)" = "REG_EXPAND_SZ $short_path;C:\\Program Files\\Tobrisk\\bin"
mkdir "$work/memos" "$work/reference"
cp samples/voice-memo.jpg "$work/memos/"
cp samples/voice-memo.jpg "$work/reference/"
check "Tobrisk.exe in a Command Prompt runs the installed one on the sample" \
  bash -c 'cd "$1" && wine cmd /c Tobrisk.exe voice-memo.jpg </dev/null >../memos.out' \
  sh "$work/memos"
(cd "$work/reference" && wine "$build/console/Tobrisk.exe" voice-memo.jpg </dev/null >../reference.out)
check "its report is the built program's" cmp -s "$work/memos.out" "$work/reference.out"
check "the recovered WAV is the memo" cmp -s "$work/memos/voice-memo_1.wav" samples/memo.wav
# The installed console program on a picture whose name the code page
# holds only as a look-alike of another picture's name (code page 1252 has
# no "ł"): it reads the picture named, by its short name, never the other.
mkdir "$work/lookalike"
cp samples/voice-memo.jpg "$work/lookalike/płyta.jpg"
printf 'Not the chosen picture\r\n' >"$work/lookalike/plyta.jpg"
cp -a "$work/lookalike" "$work/lookalike-before"
check "Tobrisk.exe płyta.jpg beside plyta.jpg in a Command Prompt" \
  bash -c 'cd "$1" && LC_ALL=C.UTF-8 wine cmd /c Tobrisk.exe płyta.jpg </dev/null >/dev/null' \
  sh "$work/lookalike"
check "  recovers the memo of płyta.jpg into one WAV, and nothing from plyta.jpg" \
  bash -c 'wavs=("$1"/*.wav); [[ ${#wavs[@]} == 1 && ${wavs[0]} != */plyta_1.wav ]] &&
    cmp -s "${wavs[0]}" samples/memo.wav' sh "$work/lookalike"
check "  and leaves both pictures as they were" \
  bash -c 'rm "$1"/*.wav && diff -r "$2" "$1"' sh "$work/lookalike" "$work/lookalike-before"
check "the verb's registered command line recovers a picture's WAV in the window" \
  run_verb "$(key_values 'SystemFileAssociations\.jpg\shell\TobriskRecoverWav\command' |
    sed 's/^(Default) REG_SZ \(.*\)|$/\1/')"
check "the verb's drop target, called as Explorer calls it, runs two pictures in one window" \
  run_drop_target "$(key_values 'SystemFileAssociations\.jpg\shell\TobriskRecoverWav\DropTarget' |
    sed 's/^CLSID REG_SZ \(.*\)|$/\1/')"
uninstall_and_check 'C:\Program Files\Tobrisk'
wine reg export "$environment_key" "$(winepath -w "$work/environment-after.reg")" /y </dev/null >/dev/null
check "the PATH is byte for byte the one before the installation" \
  cmp "$work/environment-before.reg" "$work/environment-after.reg"
prefix_files >"$work/after"
check "nothing of the installation is left in the prefix" \
  diff -u "$work/before" "$work/after"
check "the recovered WAV is still there" cmp -s "$work/memos/voice-memo_1.wav" samples/memo.wav

# 2. With /D= into a folder with a blank in its name, and a PATH of several
# thousand characters, as years of installed tools leave it; then an
# update over it from an earlier version, whose recorded files are
# replaced and which keeps the folder on the PATH once; a memo recovered
# inside the folder and the README edited by the user, who then installs
# again: refused, since the README is the user's now. The uninstaller
# takes its own unchanged files and leaves the folder with the user's,
# and the PATH byte for byte as before. (Wine hands a process only about
# the first 1000 characters of the PATH, so a Command Prompt would not
# find Tobrisk.exe at the end of this one: that is checked in 1.)
long_path=$short_path
for ((i = 1; ${#long_path} < 6000; i++)); do
  long_path+=";C:\\Tools\\Tool $i\\bin;%ProgramFiles%\\Vendor$i\\"
done
wine reg add "$environment_key" /v Path /t REG_EXPAND_SZ /d "$long_path" /f </dev/null >/dev/null
check "a PATH of ${#long_path} characters" test "$(path_value)" = "REG_EXPAND_SZ $long_path"
wine reg export "$environment_key" "$(winepath -w "$work/environment-before.reg")" /y </dev/null >/dev/null
install_and_check 'C:\Tools\Tobrisk Test'
tools=$(winepath -u 'C:\Tools\Tobrisk Test')
tools=${tools%/}
# An installation from before installations kept a record: updated too.
rm "$tools/Uninstall.dat"
install_and_check 'C:\Tools\Tobrisk Test'
check "an earlier version's files and PATH entry, recorded" fake_earlier_version 'C:\Tools\Tobrisk Test'
check "  (the PATH leads to the installation folder itself)" \
  test "$(path_value)" = "REG_EXPAND_SZ $long_path;C:\\Tools\\Tobrisk Test"
install_and_check 'C:\Tools\Tobrisk Test'
check "the long PATH: the folder bin added once at its end, the rest as it was" \
  test "$(path_value)" = "REG_EXPAND_SZ $long_path;C:\\Tools\\Tobrisk Test\\bin"
cp samples/voice-memo.jpg "$tools/"
(cd "$tools" && wine ./bin/Tobrisk.exe voice-memo.jpg </dev/null >/dev/null)
printf 'My notes on Tobrisk\r\n' >>"$tools/README.txt"
cp "$tools/README.txt" "$work/edited-readme"
cp -a "$tools" "$work/tools-before"
check "install over an edited README.txt: refused with exit code 80" \
  install_refused 'C:\Tools\Tobrisk Test'
check "the folder is as it was" diff -r "$work/tools-before" "$tools"
uninstall_and_check 'C:\Tools\Tobrisk Test'
check "the folder keeps the user's files and the edited README.txt only" \
  test "$(find "$tools" -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort | tr '\n' '|')" = \
  "README.txt|voice-memo.jpg|voice-memo_1.wav|"
wine reg export "$environment_key" "$(winepath -w "$work/environment-after.reg")" /y </dev/null >/dev/null
check "the long PATH is byte for byte the one before the installation" \
  cmp "$work/environment-before.reg" "$work/environment-after.reg"
check "the user's WAV in it is untouched" cmp -s "$tools/voice-memo_1.wav" samples/memo.wav
check "the edited README.txt is untouched" cmp -s "$tools/README.txt" "$work/edited-readme"
rm -rf "$(dirname "$tools")"
prefix_files >"$work/after"
check "nothing else is left in the prefix" diff -u "$work/before" "$work/after"

# 3. A folder with the user's own README.txt and LICENSE.txt, given with
# /D= as a user types it (unquoted and last): the silent install changes
# nothing and ends with exit code 80.
mine=$(winepath -u 'C:\My Tools')
mine=${mine%/}
mkdir -p "$mine"
printf 'My notes\r\n' >"$mine/README.txt"
printf 'The licence of another tool\r\n' >"$mine/LICENSE.txt"
cp -a "$mine" "$work/mine-before"
check "install into a folder with the user's README.txt and LICENSE.txt: refused with exit code 80" \
  install_refused 'C:\My Tools'
check "the user's files are untouched, and nothing was added" diff -r "$work/mine-before" "$mine"
rm -rf "$mine"
prefix_files >"$work/after"
check "nothing was installed" diff -u "$work/before" "$work/after"
# 4. A drive's root as the folder: refused with exit code 267
# (ERROR_DIRECTORY) and nothing written, instead of installing elsewhere.
check "install into C:\\: refused with exit code 267" install_refused "C:\\" 267
prefix_files >"$work/after"
check "nothing was installed" diff -u "$work/before" "$work/after"
read_verbs
check "nothing was registered" bash -c '! grep -q -e TobriskRecoverWav "$1" &&
  ! wine reg query "$2" </dev/null >/dev/null 2>&1' sh "$work/verbs" "$programs_key"

# 5. One installation per machine: with Tobrisk installed in one folder,
# an installation into another (in both orders) is refused with exit code
# 1638 (ERROR_PRODUCT_VERSION) and changes nothing; one in the same folder,
# however it is spelled, updates it; the one uninstaller then leaves
# nothing of either behind, and the PATH as it was.
machine_state() {  # the prefix's files, the verbs, the uninstall entry and the PATH
  prefix_files
  read_verbs
  cat "$work/verbs"
  wine reg query "$programs_key" </dev/null 2>/dev/null | tr -d '\r' || true
  path_value
}
wine reg export "$environment_key" "$(winepath -w "$work/environment-before.reg")" /y </dev/null >/dev/null
for order in 'C:\A\Tobrisk|C:\B\Tobrisk' 'C:\B\Tobrisk|C:\A\Tobrisk'; do
  first=${order%|*} second=${order#*|}
  install_and_check "$first"
  machine_state >"$work/state-installed"
  check "a second installation into $second: refused with exit code 1638" \
    install_refused "$second" 1638
  check "  and nothing changed" diff -u "$work/state-installed" <(machine_state)
  check "an installation into ${first,,}\\ is an update of the one there" \
    test "$(silent_install_code "${first,,}\\")" = 0
  # (The shortcuts made anew record their own bytes, which hold times.)
  check "  and leaves it as it was" diff -u <(grep -v Shortcut "$work/state-installed") \
    <(machine_state | grep -v Shortcut)
  uninstall_and_check "$first"
  # The installation made the folder above its own as well, and the
  # uninstaller deletes it too, now that it is empty.
  above=$(winepath -u "${first%\\*}")
  check "the folder above the installation folder, which the installation made, is gone" \
    test ! -e "${above%/}"
  prefix_files >"$work/after"
  check "nothing of the installation in $first is left" diff -u "$work/before" "$work/after"
done
wine reg export "$environment_key" "$(winepath -w "$work/environment-after.reg")" /y </dev/null >/dev/null
check "the PATH is byte for byte the one before both" \
  cmp "$work/environment-before.reg" "$work/environment-after.reg"

# 6. A forged record: a user who can write into the installation folder
# adds two files outside it, with their true hashes, to Uninstall.dat and
# seals it again. The uninstaller, run as administrator, deletes nothing
# the record names, not even the installation's own files, since a record
# with one name that is not Tobrisk's is not Tobrisk's record; the
# installer then takes the folder for one it did not fill.
install_and_check 'C:\Tools\Tobrisk'
forged=$(winepath -u 'C:\Tools\Tobrisk')
forged=${forged%/}
important=$(winepath -u 'C:\important.txt')
thesis_folder=$(winepath -u 'C:\Users\me')
thesis_folder=${thesis_folder%/}
mkdir -p "$thesis_folder"
printf 'Important\r\n' >"$important"
printf 'My thesis\r\n' >"$thesis_folder/thesis.txt"
head -n -1 "$forged/Uninstall.dat" >"$work/record"
printf '%s ..\\..\\important.txt\r\n%s ..\\..\\Users\\me\\thesis.txt\r\n' \
  "$(sha256sum <"$important" | cut -c1-64)" "$(sha256sum <"$thesis_folder/thesis.txt" | cut -c1-64)" \
  >>"$work/record"
seal_record "$forged"
rm -rf "$work/forged-before"
cp -a "$forged" "$work/forged-before"
check "uninstall with the forged record" run_wine 'C:\Tools\Tobrisk\Uninstall.exe' /S
check "the files it names outside the folder are untouched" \
  bash -c '[[ $(cat "$1") == $'"'"'Important\r'"'"' && $(cat "$2/thesis.txt") == $'"'"'My thesis\r'"'"' ]]' \
  sh "$important" "$thesis_folder"
check "the installation folder is as it was: a foreign record deletes nothing" \
  diff -r "$work/forged-before" "$forged"
check "an installation over the forged record: refused with exit code 80" \
  install_refused 'C:\Tools\Tobrisk'
check "  and the folder is still as it was" diff -r "$work/forged-before" "$forged"
rm -rf "$(dirname "$forged")" "$important" "$thesis_folder"
prefix_files >"$work/after"
check "nothing else is left in the prefix" diff -u "$work/before" "$work/after"

# 7. The user's own shortcuts under the names of the installer's: left as
# they are by the installation (which says so) and by the uninstaller.
printf 'The user'"'"'s own Start menu entry\r\n' >"$start_menu/Tobrisk GUI.lnk"
printf 'The user'"'"'s own Send To entry\r\n' >"$send_to/Tobrisk.lnk"
cp "$start_menu/Tobrisk GUI.lnk" "$work/own-start-menu.lnk"
cp "$send_to/Tobrisk.lnk" "$work/own-send-to.lnk"
check "silent install beside the user's shortcuts" run_wine "$setup" /S
check "the user's Start menu entry is untouched" cmp "$start_menu/Tobrisk GUI.lnk" "$work/own-start-menu.lnk"
check "the user's Send To entry is untouched" cmp "$send_to/Tobrisk.lnk" "$work/own-send-to.lnk"
check "silent uninstall" run_wine 'C:\Program Files\Tobrisk\Uninstall.exe' /S
check "the user's Start menu entry is still there, untouched" \
  cmp "$start_menu/Tobrisk GUI.lnk" "$work/own-start-menu.lnk"
check "the user's Send To entry is still there, untouched" cmp "$send_to/Tobrisk.lnk" "$work/own-send-to.lnk"
rm "$start_menu/Tobrisk GUI.lnk" "$send_to/Tobrisk.lnk"
prefix_files >"$work/after"
check "nothing else is left in the prefix" diff -u "$work/before" "$work/after"

# 8. From the unpacked zip: in a Command Prompt in its folder, Tobrisk.exe
# runs on a picture given by its path.
mkdir "$work/from-zip"
cp samples/voice-memo.jpg "$work/from-zip/"
check "Tobrisk.exe in a Command Prompt in the unpacked folder runs on the sample" \
  bash -c 'cd "$1" && wine cmd /c bin\\Tobrisk.exe "$2" </dev/null >/dev/null' \
  sh "$unpacked" "$(winepath -w "$work/from-zip/voice-memo.jpg")"
check "the recovered WAV is the memo" cmp -s "$work/from-zip/voice-memo_1.wav" samples/memo.wav
# 9. Folders the installer does not take, with /D= as a user, a script or
# a hostile user gives it: a ";" (which would put C:\Users\Public, where
# every user may write, on the PATH of all users), no full path, a drive
# that does not exist, a folder whose installed files' paths would be
# longer than 259 characters (which left files without a record, or made
# the installer crash); each refused with exit code 267 and nothing
# written, also over an installation (to whose folder NSIS would fall
# back). /D= in quotes, as Wine, PowerShell and deployment tools pass an
# argument with a blank, installs into the folder it names.
# silent_install_args ARGUMENTS: the whole code of setup.exe /S ARGUMENTS,
# run from a batch file as typed.
silent_install_args() {
  printf '@%s /S %s\r\n@echo exit code %%ERRORLEVEL%%\r\n' "$(winepath -w "$setup")" "$1" \
    >"$work/install.bat"
  run_wine cmd /c "$(winepath -w "$work/install.bat")" | tr -d '\r' | sed -n 's/^exit code //p'
}
# uninstall_code FOLDER: the whole exit code of the silent uninstall of the
# installation in FOLDER (a Windows path), run as the uninstaller runs
# itself: from a copy outside the folder, with _?= naming the folder.
# Does not wait for other Windows programs.
uninstall_code() {
  cp "$(winepath -u "$1\\Uninstall.exe")" "$work/Au_.exe"
  printf '@%s /S _?=%s\r\n@echo exit code %%ERRORLEVEL%%\r\n' "$(winepath -w "$work/Au_.exe")" "$1" \
    >"$work/uninstall.bat"
  wine cmd /c "$(winepath -w "$work/uninstall.bat")" </dev/null | tr -d '\r' | sed -n 's/^exit code //p'
}
# A folder of the length given: C:\Long\ and parts of 200 characters.
long_folder() {
  local folder='C:\Long'
  while ((${#folder} + 201 < $1)); do folder+="\\$(printf 'a%.0s' {1..200})"; done
  folder+="\\$(printf 'b%.0s' $(seq $(($1 - ${#folder} - 1))))"
  printf '%s' "$folder"
}
refused_folders=('C:\Users\Public;x' 'Tob' 'C:Tob' 'C:' 'Q:\Tobrisk' "$(long_folder 244)"
  "$(long_folder 350)")
for folder in "${refused_folders[@]}"; do
  check "install into ${folder:0:40} (${#folder} characters): refused with exit code 267" \
    install_refused "$folder" 267
done
prefix_files >"$work/after"
check "nothing was installed" diff -u "$work/before" "$work/after"
check "nothing was registered" bash -c '! wine reg query "$1" </dev/null >/dev/null 2>&1' \
  sh "$programs_key"
check "silent install into Program Files" run_wine "$setup" /S
machine_state >"$work/state-installed"
for folder in 'Tob' 'C:' 'Q:\Tobrisk' 'C:\Users\Public;x'; do
  check "over it, /D=$folder: refused with exit code 267" install_refused "$folder" 267
done
check "  and nothing changed" diff -u "$work/state-installed" <(machine_state)
uninstall_and_check 'C:\Program Files\Tobrisk'
for quoted in '"/D=C:\Quoted Tools\Tobrisk"' '/D="C:\Quoted Tools\Tobrisk"'; do
  check "install with $quoted: exit code 0" test "$(silent_install_args "$quoted")" = 0
  quoted_folder=$(winepath -u 'C:\Quoted Tools\Tobrisk')
  check "  into that folder" record_matches "${quoted_folder%/}"
  read_programs_key
  check "  which the uninstall entry names" \
    test "$(reg_value InstallLocation)" = 'REG_SZ C:\Quoted Tools\Tobrisk'
  uninstall_and_check 'C:\Quoted Tools\Tobrisk'
done
# The longest folder taken: its longest installed path has 259 characters.
longest=$(long_folder 243)
check "install into a folder of 243 characters: exit code 0" \
  test "$(silent_install_code "$longest")" = 0
check "  every file in it and recorded" record_matches "$(winepath -u "$longest")"
uninstall_and_check "$longest"
prefix_files >"$work/after"
check "nothing of it is left, not even the folders it made above it" \
  diff -u "$work/before" "$work/after"

# 10. Folders made above the installation folder: the uninstaller deletes
# each of them that is empty, and none that was there before.
mkdir "$(winepath -u 'C:\Kept')"
install_and_check 'C:\Kept\New\Deep\Tobrisk'
uninstall_and_check 'C:\Kept\New\Deep\Tobrisk'
check "C:\\Kept\\New\\Deep and C:\\Kept\\New, which the installation made, are gone; C:\\Kept stays" \
  test "$(find "$(winepath -u 'C:\Kept')" -printf '%P|')" = "|"
rmdir "$(winepath -u 'C:\Kept')"
prefix_files >"$work/after"
check "nothing else is left in the prefix" diff -u "$work/before" "$work/after"

# 11. A PATH that leads to bin already, spelled as Windows reads it: in
# quotes, with %ProgramFiles% in the REG_EXPAND_SZ value, by its short
# name. The installer adds no second entry, and the uninstaller leaves the
# user's.
programs=$(winepath -u 'C:\Program Files')
mkdir -p "${programs%/}/Tobrisk/bin"
printf '@for %%%%I in ("C:\\Program Files\\Tobrisk\\bin") do @echo %%%%~sI\r\n' >"$work/short.bat"
short_bin=$(wine cmd /c "$(winepath -w "$work/short.bat")" </dev/null | tr -d '\r')
rmdir "${programs%/}/Tobrisk/bin" "${programs%/}/Tobrisk"
check "the short name of bin ($short_bin) is not its long name" \
  test "$short_bin" != 'C:\Program Files\Tobrisk\bin'
for entry in '"C:\Program Files\Tobrisk\bin"' '%ProgramFiles%\Tobrisk\bin' "$short_bin"; do
  [[ $entry == "$short_bin" ]] && mkdir -p "${programs%/}/Tobrisk/bin"
  wine reg add "$environment_key" /v Path /t REG_EXPAND_SZ /d "$short_path;$entry" /f \
    </dev/null >/dev/null
  check "the PATH ends in $entry" test "$(path_value)" = "REG_EXPAND_SZ $short_path;$entry"
  check "install with it on the PATH" run_wine "$setup" /S
  check "  the PATH is as it was" test "$(path_value)" = "REG_EXPAND_SZ $short_path;$entry"
  read_programs_key
  check "  and no PATH entry is recorded as the installation's" test -z "$(reg_value PathEntry)"
  uninstall_and_check 'C:\Program Files\Tobrisk'
  check "  the uninstaller leaves the user's entry" \
    test "$(path_value)" = "REG_EXPAND_SZ $short_path;$entry"
  rm -rf "${programs%/}/Tobrisk"
done
wine reg add "$environment_key" /v Path /t REG_EXPAND_SZ /d "$short_path" /f </dev/null >/dev/null
prefix_files >"$work/after"
check "nothing else is left in the prefix" diff -u "$work/before" "$work/after"

# 12. Uninstalling while the window runs: its program cannot be deleted,
# and stays recorded with the uninstaller and the uninstall entry (exit
# code 32); once the window is closed, the next uninstall, or an install
# into that folder, finishes the job.
installation='C:\Program Files\Tobrisk'
installed=$(winepath -u "$installation")
installed=${installed%/}
# Whether the record names exactly the files given, with their hashes.
record_names() {
  local folder=$1
  shift
  diff <(sed '1d;$d' "$folder/Uninstall.dat" | tr -d '\r' | sed 's/ /  /') \
    <(cd "$folder" && sha256sum "$@") &&
    [[ $(tail -n 1 "$folder/Uninstall.dat") == "$(head -n -1 "$folder/Uninstall.dat" | sha256sum | cut -c1-64)"$'\r' ]]
}
for finish in uninstall install; do
  check "silent install" run_wine "$setup" /S
  setsid xvfb-run -a wine "$installation\\Tobrisk GUI.exe" </dev/null >/dev/null 2>&1 &
  window=$!
  # Wine names the process by the Windows program's path once it runs it.
  for ((i = 0; i < 100; i++)); do
    pgrep -s "$window" -f '^C:.*Tobrisk GUI\.exe$' >/dev/null && break
    sleep 0.2
  done
  check "the window runs" pgrep -s "$window" -f '^C:.*Tobrisk GUI\.exe$'
  sleep 2
  check "uninstall while it runs: exit code 32" test "$(uninstall_code "$installation")" = 32
  check "  the window's program and the uninstaller stay, with their record" \
    test "$(find "$installed" -mindepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' '|')" = \
    "Tobrisk GUI.exe|Uninstall.dat|Uninstall.exe|"
  check "  the record names just those two" record_names "$installed" "Tobrisk GUI.exe" Uninstall.exe
  read_programs_key
  check "  the uninstall entry stays" test "$(reg_value InstallLocation)" = "REG_SZ $installation"
  check "  and the PATH is as it was" test "$(path_value)" = "REG_EXPAND_SZ $short_path"
  kill -- -"$window"
  wait "$window" || true
  wine_wait
  if [[ $finish == install ]]; then
    check "the window closed, an install into that folder: exit code 0" \
      test "$(silent_install_code "$installation")" = 0
    check "  all of it installed and recorded" record_matches "$installed"
  fi
  uninstall_and_check "$installation"
  prefix_files >"$work/after"
  check "nothing of the installation is left" diff -u "$work/before" "$work/after"
done

# 13. bin replaced by a link to another folder that holds a byte-identical
# Tobrisk.exe: the uninstaller deletes nothing (exit code 1920), neither
# through the link nor in the installation folder.
install_and_check 'C:\Tools\Tobrisk'
tools=$(winepath -u 'C:\Tools\Tobrisk')
tools=${tools%/}
elsewhere=$(winepath -u 'C:\Elsewhere')
elsewhere=${elsewhere%/}
mkdir "$elsewhere"
mv "$tools/bin/Tobrisk.exe" "$elsewhere/"
rmdir "$tools/bin"
ln -s ../../Elsewhere "$tools/bin"
rm -rf "$work/tools-before" "$work/elsewhere-before"
cp -a "$tools" "$work/tools-before"
cp -a "$elsewhere" "$work/elsewhere-before"
check "uninstall with bin a link: exit code 1920" test "$(uninstall_code 'C:\Tools\Tobrisk')" = 1920
check "  the folder the link leads to is as it was" diff -r "$work/elsewhere-before" "$elsewhere"
check "  the installation folder is as it was" diff -r --no-dereference "$work/tools-before" "$tools"
read_programs_key
check "  the uninstall entry stays" test "$(reg_value InstallLocation)" = 'REG_SZ C:\Tools\Tobrisk'
rm "$tools/bin"
mkdir "$tools/bin"
mv "$elsewhere/Tobrisk.exe" "$tools/bin/"
rmdir "$elsewhere"
uninstall_and_check 'C:\Tools\Tobrisk'
prefix_files >"$work/after"
check "with bin a folder again, the uninstaller leaves nothing" diff -u "$work/before" "$work/after"

# 14. What the user changed after an install, a copy of the installation,
# and folders and payloads that are not what the installer expects.
# The uninstall entry, the verbs and their drop target, the PATH and the
# shortcuts: what the registered installation owns outside its folder.
registered_state() {
  read_verbs
  cat "$work/verbs"
  wine reg query "$programs_key" </dev/null 2>/dev/null | tr -d '\r' || true
  path_value
  sha256sum "$start_menu/Tobrisk GUI.lnk" "$send_to/Tobrisk.lnk" 2>&1
}
# 14a. A folder that was there before the install, empty: the uninstaller
# keeps it, as it keeps every folder it did not make.
kept=$(winepath -u 'C:\Kept\Tobrisk')
kept=${kept%/}
mkdir -p "$kept"
install_and_check 'C:\Kept\Tobrisk'
uninstall_and_check 'C:\Kept\Tobrisk'
check "the installation folder made before the install stays, empty" \
  test -d "$kept" -a -z "$(ls -A "$kept")"
rm -rf "$(dirname "$kept")"
# 14b. The user replaces a shortcut of ours after installing: an update and
# the uninstaller leave it alone.
install_and_check 'C:\Tools\Tobrisk'
ours=$(winepath -u 'C:\Tools\Tobrisk')
ours=${ours%/}
printf 'The user'"'"'s own Send To entry, made after the install\r\n' >"$send_to/Tobrisk.lnk"
cp "$send_to/Tobrisk.lnk" "$work/replaced-send-to.lnk"
check "an update after the user replaced the Send To entry" \
  test "$(silent_install_code 'C:\Tools\Tobrisk')" = 0
check "  leaves the user's Send To entry alone" cmp "$send_to/Tobrisk.lnk" "$work/replaced-send-to.lnk"
printf 'The user'"'"'s own Start menu entry, made after the update\r\n' >"$start_menu/Tobrisk GUI.lnk"
cp "$start_menu/Tobrisk GUI.lnk" "$work/replaced-start-menu.lnk"
users_shortcuts() {
  cmp "$start_menu/Tobrisk GUI.lnk" "$work/replaced-start-menu.lnk" &&
    cmp "$send_to/Tobrisk.lnk" "$work/replaced-send-to.lnk"
}
# 14c. A copy of the installation in another folder: its uninstaller
# deletes what it may of the copy and leaves the registered installation,
# its entry, verbs, drop target, PATH entry and shortcuts as they are.
copy=$(winepath -u 'C:\Copy\Tobrisk')
copy=${copy%/}
mkdir -p "$(dirname "$copy")"
cp -a "$ours" "$copy"
rm -rf "$work/ours-before"
cp -a "$ours" "$work/ours-before"
registered_state >"$work/registered-before"
check "the uninstaller of a copy in C:\\Copy\\Tobrisk" run_wine 'C:\Copy\Tobrisk\Uninstall.exe' /S
check "  leaves the registered installation's entry, verbs, drop target, PATH and shortcuts" \
  diff -u "$work/registered-before" <(registered_state)
check "  and its folder as it was" diff -r "$work/ours-before" "$ours"
rm -rf "$(dirname "$copy")"
uninstall_and_check 'C:\Tools\Tobrisk'
check "the uninstaller leaves the shortcuts the user replaced alone" users_shortcuts
# 14d. An update over the earlier layout whose Tobrisk.exe the user changed:
# the update retires only an unchanged one, so the user's stays.
check "silent install beside the user's shortcuts" \
  test "$(silent_install_code 'C:\Tools\Tobrisk')" = 0
check "an earlier version's files and PATH entry, recorded" fake_earlier_version 'C:\Tools\Tobrisk'
printf 'The user'"'"'s own build\r\n' >>"$ours/Tobrisk.exe"
cp "$ours/Tobrisk.exe" "$work/users-tobrisk.exe"
check "an update over the earlier layout with a Tobrisk.exe the user changed" \
  test "$(silent_install_code 'C:\Tools\Tobrisk')" = 0
check "  keeps that Tobrisk.exe, byte for byte" cmp "$ours/Tobrisk.exe" "$work/users-tobrisk.exe"
check "  and installs the rest" cmp -s "$ours/LICENSE.txt" "$unpacked/LICENSE.txt"
check "silent uninstall" run_wine 'C:\Tools\Tobrisk\Uninstall.exe' /S
check "  leaves the user's Tobrisk.exe alone" cmp "$ours/Tobrisk.exe" "$work/users-tobrisk.exe"
check "  and the user's shortcuts" users_shortcuts
rm -rf "$(dirname "$ours")" "$start_menu/Tobrisk GUI.lnk" "$send_to/Tobrisk.lnk"
prefix_files >"$work/after"
check "nothing else is left in the prefix" diff -u "$work/before" "$work/after"
# 14e. A bin that is a link to another folder: refused before anything is
# written, and the folder it leads to untouched.
linked=$(winepath -u 'C:\Linked\Tobrisk')
linked=${linked%/}
elsewhere=$(winepath -u 'C:\Elsewhere')
elsewhere=${elsewhere%/}
mkdir -p "$linked" "$elsewhere"
printf 'Not Tobrisk\r\n' >"$elsewhere/notes.txt"
ln -s "$elsewhere" "$linked/bin"
prefix_files >"$work/linked-before"
check "install where bin is a link to another folder: refused with exit code 80" \
  install_refused 'C:\Linked\Tobrisk'
check "  and nothing was written" diff -u "$work/linked-before" <(prefix_files)
read_verbs
check "  nor registered" bash -c '! grep -q -e TobriskRecoverWav "$1" &&
  ! wine reg query "$2" </dev/null >/dev/null 2>&1' sh "$work/verbs" "$programs_key"
rm -rf "$(dirname "$linked")" "$elsewhere"
# 14f. The helper that the installer carries takes only the payload it was
# built with: one file more, at the top or in bin, is refused.
helper=$build/packaging/windows/setup_helper/tobrisk-setup-helper.exe
helper_check() {  # FOLDER PAYLOAD: the helper's output and exit code
  local status=0 output
  output=$(wine "$helper" check "$1" "$(winepath -w "$2")" </dev/null | tr -d '\r') || status=$?
  echo "$output|$status"
}
cp -a "$unpacked" "$work/payload"
check "the helper takes the shipped payload" test "$(helper_check 'C:\Nowhere\Tobrisk' "$work/payload")" = "|0"
for extra in extra.dll 'bin/extra.dll'; do
  printf 'more\r\n' >"$work/payload/$extra"
  check "the helper refuses a payload with $extra more" \
    test "$(helper_check 'C:\Nowhere\Tobrisk' "$work/payload")" = \
    "The installer's files are not the ones it was built with.|2"
  rm "$work/payload/$extra"
done
prefix_files >"$work/after"
check "nothing else is left in the prefix" diff -u "$work/before" "$work/after"
echo "Windows packages: all checks passed"
