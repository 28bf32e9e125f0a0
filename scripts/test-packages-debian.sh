#!/usr/bin/env bash
# Tests the Debian packages as a user of Debian gets them: makes them with
# cpack in the linux build (or takes those in the folder given, such as
# the release's dist/), checks their fields and files and runs lintian
# (no errors), installs them with apt-get, runs the installed tobrisk on
# the sample and checks the man pages, the desktop entry (never the
# folder handler), the file managers' actions (run as the file managers
# run them), the icons and the AppStream metainfo, then removes them and checks that no file of
# theirs is left. Installs into the system, so it needs root (sudo when it
# is there): meant for a throwaway machine such as CI. Packages of these
# names installed before (by an earlier run, say) are removed first; the
# packages are removed at the end whatever happens. Needs the linux build
# (scripts/test.sh builds it); about 20 seconds.
# shellcheck disable=SC2016  # the bash -c programs expand their own $1
set -euo pipefail
given=${1:+$(realpath "$1")}
cd "$(dirname "$0")/.."
source_dir=$PWD
build=$PWD/build/linux
packages=(tobrisk tobrisk-gui)
as_root=()
if [[ $(id -u) -ne 0 ]]; then as_root=(sudo); fi
export DEBIAN_FRONTEND=noninteractive

work=$(mktemp -d)
# apt reads local packages as its own unprivileged user.
chmod 755 "$work"

# shellcheck source=scripts/lib/checks.sh
source scripts/lib/checks.sh
# shellcheck source=scripts/lib/icon_sizes.sh
source scripts/lib/icon_sizes.sh
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
remove_packages() {
  local present=()
  for package in "${packages[@]}"; do
    if installed "$package"; then present+=("$package"); fi
  done
  if ((${#present[@]})); then
    "${as_root[@]}" apt-get purge -y -q "${present[@]}" >"$work/purge.log" 2>&1 ||
      { cat "$work/purge.log" >&2; return 1; }
  fi
}

# 1. The packages.
packages_dir=$given
if [[ -z $packages_dir ]]; then
  packages_dir=$build
  rm -f "$build"/*.deb
  (cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
fi
console_deb=$packages_dir/tobrisk_1.0_$(dpkg --print-architecture).deb
gui_deb=$packages_dir/tobrisk-gui_1.0_$(dpkg --print-architecture).deb
check "tobrisk and tobrisk-gui are in $packages_dir" test -f "$console_deb" -a -f "$gui_deb"
field() { dpkg-deb -f "$1" "$2"; }
for deb in "$console_deb" "$gui_deb"; do
  check "$(basename "$deb"): version 1.0" test "$(field "$deb" Version)" = 1.0
done
check "tobrisk depends on the C and C++ libraries, no Qt" \
  bash -c '[[ $1 == *"libc6 (>="* && $1 == *"libstdc++6"* && ${1,,} != *qt* ]]' sh "$(field "$console_deb" Depends)"
check "tobrisk-gui depends on the Qt 6 libraries it links" \
  bash -c '[[ $1 == *"libqt6core6 (>="* && $1 == *"libqt6gui6 (>="* && $1 == *"libqt6widgets6 (>="* ]]' \
  sh "$(field "$gui_deb" Depends)"
check "tobrisk-gui suggests tobrisk" test "$(field "$gui_deb" Suggests)" = tobrisk
files_of() {  # the files (no folders) in a package, sorted
  dpkg-deb -c "$1" | awk '$1 !~ /^d/ { sub(/^[^.]*\.\//, "/"); print }' | LC_ALL=C sort
}
icons=()
for size in "${icon_sizes[@]}"; do
  icons+=("/usr/share/icons/hicolor/${size}x${size}/apps/tobrisk.png")
done
expect_files() { tr ' ' '\n' <<<"$*" | grep . | LC_ALL=C sort; }
console_metainfo=/usr/share/metainfo/org.example.tobrisk.console.metainfo.xml
gui_metainfo=/usr/share/metainfo/org.example.tobrisk.metainfo.xml
check "tobrisk holds the program, its man page, metainfo, copyright and changelog" \
  diff -u <(expect_files /usr/bin/tobrisk /usr/share/man/man1/tobrisk.1.gz $console_metainfo \
    /usr/share/doc/tobrisk/copyright /usr/share/doc/tobrisk/changelog.gz) <(files_of "$console_deb")
servicemenu=/usr/share/kio/servicemenus/tobrisk-gui-recover.desktop
nemo_action=/usr/share/nemo/actions/tobrisk-gui-recover.nemo_action
check "tobrisk-gui holds the window, its man page, desktop entry, file manager actions, metainfo, icons, copyright, changelog" \
  diff -u <(expect_files /usr/bin/tobrisk-gui /usr/share/man/man1/tobrisk-gui.1.gz \
    /usr/share/applications/tobrisk-gui.desktop $servicemenu $nemo_action $gui_metainfo "${icons[@]}" /usr/share/icons/hicolor/scalable/apps/tobrisk.svg \
    /usr/share/doc/tobrisk-gui/copyright /usr/share/doc/tobrisk-gui/changelog.gz) <(files_of "$gui_deb")

echo "lintian:"
status=0
lintian --fail-on error --display-info "$console_deb" "$gui_deb" >"$work/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges is not recommended!$' "$work/lintian.log" || true
check "lintian reports no errors" test "$status" -eq 0

# 2. Installed with apt-get, as a user installs downloaded packages. One
# run at a time on a machine: the packages are the system's.
lock_dir=/run/lock
[[ -d $lock_dir ]] || lock_dir=/tmp
exec 9>"$lock_dir/tobrisk-package-test.lock"
flock 9
trap 'remove_packages || true; rm -rf "$work"' EXIT
check "earlier installations of tobrisk, tobrisk-gui removed" remove_packages
cp "$console_deb" "$gui_deb" "$work/"
chmod 644 "$work"/*.deb
check "apt-get install ./tobrisk_1.0_*.deb ./tobrisk-gui_1.0_*.deb" \
  bash -c '"$@" >"$0/install.log" 2>&1 || { cat "$0/install.log" >&2; exit 1; }' "$work" \
  "${as_root[@]}" apt-get install -y -q --no-install-recommends \
  "$work/$(basename "$console_deb")" "$work/$(basename "$gui_deb")"
for package in "${packages[@]}"; do
  check "$package 1.0 is installed" test "$(dpkg-query -W -f='${Status} ${Version}' "$package")" = \
    "install ok installed 1.0"
done
dpkg-query -L "${packages[@]}" | LC_ALL=C sort -u >"$work/installed-paths"

# The installed programs. tobrisk on a copy of the sample, in a folder of
# the user's, gives the memo and the same report as the tested build.
mkdir "$work/memos" "$work/reference"
cp samples/voice-memo.jpg "$work/memos/"
cp samples/voice-memo.jpg "$work/reference/"
check "tobrisk is on the PATH as /usr/bin/tobrisk" test "$(command -v tobrisk)" = /usr/bin/tobrisk
check "installed tobrisk runs on the sample" \
  bash -c 'cd "$1" && /usr/bin/tobrisk voice-memo.jpg >../memos.out' sh "$work/memos"
(cd "$work/reference" && "$build/console/tobrisk" voice-memo.jpg >../reference.out)
check "its report is the built program's" cmp -s "$work/memos.out" "$work/reference.out"
check "the recovered WAV is the memo" cmp -s "$work/memos/voice-memo_1.wav" "$source_dir/samples/memo.wav"
check "installed tobrisk-gui finds every library it needs" \
  bash -c '! ldd /usr/bin/tobrisk-gui | grep -q "not found"'
# The window starts and stays up until it is ended.
status=0
timeout 3 env QT_QPA_PLATFORM=offscreen /usr/bin/tobrisk-gui >"$work/gui.log" 2>&1 || status=$?
check "installed tobrisk-gui starts and shows its window" test "$status" -eq 124

for name in tobrisk tobrisk-gui; do
  check "man $name finds /usr/share/man/man1/$name.1.gz" test "$(man -w "$name")" = "/usr/share/man/man1/$name.1.gz"
  check "man $name shows the page" bash -c \
    'MANWIDTH=80 man "$1" 2>/dev/null | grep -qE "^ +$1 +- +recover +WAV +recordings"' sh "$name"
  check "$name's copyright file is in the machine-readable format" bash -c \
    'head -n 1 "$1" | grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" &&
     grep -qx "License: Expat" "$1"' sh "/usr/share/doc/$name/copyright"
  check "$name's changelog is gzipped and names version 1.0" bash -c \
    'zcat "$1" | head -n 1 | grep -q "^tobrisk (1.0) "' sh "/usr/share/doc/$name/changelog.gz"
done
desktop=/usr/share/applications/tobrisk-gui.desktop
check "desktop entry is valid" desktop-file-validate "$desktop"
check "desktop entry starts tobrisk-gui with the files and offers it for JPEG pictures only" \
  bash -c 'grep -qx "Exec=tobrisk-gui %F" "$1" && grep -qx "MimeType=image/jpeg;" "$1" && grep -qx "Icon=tobrisk" "$1"' \
  sh "$desktop"
# Tobrisk never becomes the folder handler: not the default, not even a
# candidate, as GLib's programs (GNOME, Cinnamon, Xfce) see it with no
# choices of a user's, nor in the cache the desktop database keeps.
mkdir "$work/fresh-user"
check "gio mime inode/directory names no Tobrisk" bash -c \
  'report=$(env HOME="$1" XDG_CONFIG_HOME="$1/config" XDG_DATA_HOME="$1/data" \
              XDG_CONFIG_DIRS=/etc/xdg XDG_DATA_DIRS=/usr/local/share:/usr/share gio mime inode/directory 2>&1)
   echo "  $report" | head -n 1
   [[ ${report,,} != *tobrisk* ]]' sh "$work/fresh-user"
check "the desktop database offers Tobrisk for JPEG pictures" bash -c \
  'grep -s "^image/jpeg=" /usr/share/applications/mimeinfo.cache | grep -q "tobrisk-gui.desktop"'
check "the desktop database names no Tobrisk for inode/directory" bash -c \
  '! grep -s "^inode/directory=" /usr/share/applications/mimeinfo.cache | grep -qi tobrisk'

# The file managers' actions, as Dolphin and Nemo read them: for folders
# and JPEG pictures, running tobrisk-gui with every chosen item
# (desktop-file-validate does not take KDE's Type=Service files).
actions=$source_dir/scripts/lib/file_manager_actions.py
check "Dolphin's service menu: a service for folders and JPEG pictures, one action" bash -c \
  '[[ $(python3 "$0" key "$1" "Desktop Entry" Type) == Service &&
     $(python3 "$0" key "$1" "Desktop Entry" MimeType) == "inode/directory;image/jpeg;" &&
     $(python3 "$0" key "$1" "Desktop Entry" Actions) == "recoverWavs;" ]]' "$actions" "$servicemenu"
check "its action is \"Recover WAVs with Tobrisk\", running tobrisk-gui %F" bash -c \
  '[[ $(python3 "$0" key "$1" "Desktop Action recoverWavs" Name) == "Recover WAVs with Tobrisk" &&
     $(python3 "$0" key "$1" "Desktop Action recoverWavs" Exec) == "tobrisk-gui %F" ]]' "$actions" "$servicemenu"
check "Nemo's action: \"Recover WAVs with Tobrisk\" on any choice of folders and JPEG pictures" bash -c \
  '[[ $(python3 "$0" key "$1" "Nemo Action" Name) == "Recover WAVs with Tobrisk" &&
     $(python3 "$0" key "$1" "Nemo Action" Mimetypes) == "inode/directory;image/jpeg;" &&
     $(python3 "$0" key "$1" "Nemo Action" Selection) == notnone &&
     $(python3 "$0" key "$1" "Nemo Action" Exec) == "tobrisk-gui %F" ]]' "$actions" "$nemo_action"
# Each command, run as its file manager runs it on two folders (one with a
# blank and an apostrophe in its name, its picture in a subfolder) and a
# picture, starts tobrisk-gui once with the three, and that one window
# recovers the memo of each before it is ended. A tobrisk-gui ahead of
# the installed one on the PATH notes every start.
chosen_root=$work/chosen
mkdir -p "$chosen_root/Holiday 2019" "$chosen_root/it's here/sub" "$chosen_root/loose" "$work/shim"
chosen=("$chosen_root/Holiday 2019" "$chosen_root/it's here" "$chosen_root/loose/beach.jpg")
recovered=("$chosen_root/Holiday 2019/voice-memo_1.wav" "$chosen_root/it's here/sub/voice-memo_1.wav"
  "$chosen_root/loose/beach_1.wav")
cp samples/voice-memo.jpg "$chosen_root/Holiday 2019/"
cp samples/voice-memo.jpg "$chosen_root/it's here/sub/"
cp samples/voice-memo.jpg "$chosen_root/loose/beach.jpg"
cat >"$work/shim/tobrisk-gui" <<EOF
#!/bin/sh
printf '%s\\0' "\$@" >>"$work/starts"
printf '\\n' >>"$work/starts"
exec /usr/bin/tobrisk-gui "\$@"
EOF
chmod 755 "$work/shim/tobrisk-gui"
all_recovered() {
  local wav
  for wav in "${recovered[@]}"; do [[ -f $wav ]] || return 1; done
}
run_action() {  # run_action ARGUMENT...: the command, until the memos are there
  local pid waited=0 status=0
  rm -f "$work/starts" "${recovered[@]}"
  (cd "$work" && exec env PATH="$work/shim:$PATH" QT_QPA_PLATFORM=offscreen timeout 60 "$@") \
    >"$work/action.log" 2>&1 &
  pid=$!
  while ! all_recovered && ((waited < 300)); do
    sleep 0.1
    waited=$((waited + 1))
  done
  sleep 0.5
  kill -0 "$pid" 2>/dev/null || status=1  # the window stays up until it is ended
  kill "$pid" 2>/dev/null || true
  wait "$pid" || true
  return "$status"
}
one_start_with_the_chosen() {
  [[ $(wc -l <"$work/starts") -eq 1 ]] &&
    cmp -s "$work/starts" <(printf '%s\0' "${chosen[@]}"; printf '\n')
}
for manager in dolphin nemo; do
  if [[ $manager == dolphin ]]; then
    mapfile -d '' command < <(python3 "$actions" dolphin "$servicemenu" recoverWavs "${chosen[@]}")
  else
    mapfile -d '' command < <(python3 "$actions" nemo "$nemo_action" "${chosen[@]}")
  fi
  check "$manager's command runs tobrisk-gui" test "${command[0]}" = tobrisk-gui
  check "$manager's command starts a window that stays up" run_action "${command[@]}"
  check "$manager's command started tobrisk-gui once, with the two folders and the picture" \
    one_start_with_the_chosen
  for wav in "${recovered[@]}"; do
    check "$manager: that window recovered ${wav#"$chosen_root/"}" cmp -s "$wav" "$source_dir/samples/memo.wav"
  done
done
for size in "${icon_sizes[@]}"; do
  icon=/usr/share/icons/hicolor/${size}x${size}/apps/tobrisk.png
  check "icon $size x $size" bash -c \
    'cmp -s "$1" "$2" && file -b "$1" | grep -q "^PNG image data, $3 x $3, 8-bit/color RGBA"' \
    sh "$icon" "$source_dir/gui/icons/tobrisk-$size.png" "$size"
done
check "scalable icon" cmp -s /usr/share/icons/hicolor/scalable/apps/tobrisk.svg "$source_dir/gui/icons/tobrisk.svg"
# What software centres list: no errors or warnings (infos and pedantic
# hints are not asked for), the window's metainfo naming the installed
# desktop entry as its launchable.
for metainfo in "$console_metainfo" "$gui_metainfo"; do
  check "appstreamcli validate --no-net $metainfo: no errors or warnings" bash -c \
    'report=$(appstreamcli validate --no-net "$1" 2>&1) || { echo "$report" >&2; exit 1; }
     ! grep -E "^ *[EW]: " <<<"$report" >&2' sh "$metainfo"
done
check "the window's metainfo launches the installed desktop entry" bash -c \
  'launchable=$(sed -n "s|.*<launchable type=\"desktop-id\">\(.*\)</launchable>.*|\1|p" "$1") &&
   [[ /usr/share/applications/$launchable == "$2" ]]' sh "$gui_metainfo" "$desktop"

# 3. Removed: no file of theirs is left, the WAV the user recovered stays.
check "apt-get purge tobrisk tobrisk-gui" remove_packages
for package in "${packages[@]}"; do
  check "$package is no longer installed" bash -c '! dpkg-query -W -f="\${Status}" "$1" 2>/dev/null | grep -q "ok installed"' sh "$package"
done
left=()
while IFS= read -r path; do
  # Folders are shared with other packages (/usr/bin and the like); the
  # packages' own documentation folders must go.
  if [[ -e $path && (! -d $path || $path == /usr/share/doc/tobrisk*) ]]; then left+=("$path"); fi
done <"$work/installed-paths"
if ((${#left[@]})); then printf '  left: %s\n' "${left[@]}"; fi
check "no file of the packages is left" test "${#left[@]}" -eq 0
check "the recovered WAV is still there" cmp -s "$work/memos/voice-memo_1.wav" "$source_dir/samples/memo.wav"
echo "Debian packages: all checks passed"
