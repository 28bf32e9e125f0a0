#!/usr/bin/env bash
# Tests that the release is the same bytes wherever and whenever it is
# built: runs scripts/release.sh here, into dist/, and once more in a copy
# of this source (its tracked and new files, with the same commit) in a
# folder of another name and depth, after the first has ended, with
# another time zone, locale and umask, and compares the five files. Where
# one differs, diffoscope says how. The first build's dist/ stays for the
# package tests. About 70 seconds on 2 cores.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

scripts/release.sh >"$work/first.log" 2>&1 || { cat "$work/first.log" >&2; echo "FAIL: scripts/release.sh" >&2; exit 1; }
echo "ok: scripts/release.sh made dist/"
architecture=$(dpkg --print-architecture)
check_dist() {  # the five files, and the sums of the four right
  [[ $(cd "$1" && LC_ALL=C ls) == $(printf '%s\n' SHA256SUMS Tobrisk-1.0-win32-setup.exe \
    Tobrisk-1.0-win32.zip "tobrisk-gui_1.0_$architecture.deb" "tobrisk_1.0_$architecture.deb" |
    LC_ALL=C sort) ]] &&
    (cd "$1" && sha256sum --quiet --strict -c SHA256SUMS) && [[ $(wc -l <"$1/SHA256SUMS") -eq 4 ]]
}
check_dist dist || { echo "FAIL: dist/ does not hold the four files and their SHA256SUMS" >&2; exit 1; }
echo "ok: dist/ holds the four files, and sha256sum -c SHA256SUMS finds them intact"

copy=$work/elsewhere/a/deeper/tobrisk-copy
# A clone at this commit, for the commit's time, with this work tree's
# files over it (their times those of the copy).
git clone -q --no-checkout . "$copy"
git -C "$copy" update-ref --no-deref HEAD "$(git rev-parse HEAD)"
git ls-files -z --cached --others --exclude-standard |
  tar --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -C "$copy" --touch -xf -
(
  umask 027
  export TZ=Pacific/Kiritimati LC_ALL=C LANG=C
  "$copy/scripts/release.sh"
) >"$work/second.log" 2>&1 || { cat "$work/second.log" >&2; echo "FAIL: scripts/release.sh in $copy" >&2; exit 1; }
echo "ok: scripts/release.sh made the copy's dist/"

if [[ $(cd dist && ls) != $(cd "$copy/dist" && ls) ]]; then
  echo "FAIL: the two dist/ folders hold different files:" >&2
  diff <(cd dist && ls) <(cd "$copy/dist" && ls) >&2 || true
  exit 1
fi
differ=()
for file in $(cd dist && ls); do
  if ! cmp -s "dist/$file" "$copy/dist/$file"; then differ+=("$file"); fi
done
((${#differ[@]})) || { echo "ok: both builds gave the same bytes: $(cd dist && printf '%s ' *)"; exit 0; }

# What differs, file by file: diffoscope's report, whole in
# build/release-differences/, its start here. It sees into the packages
# and programs but not into an NSIS installer, whose files 7-Zip lists
# with their times and sizes and unpacks.
reports=build/release-differences
rm -rf "$reports"
mkdir -p "$reports"
installer_members() {
  7z l -slt "$1" | sed -n '/^----------$/,$p'
}
for file in "${differ[@]}"; do
  if [[ $file == *-setup.exe ]]; then
    echo "== the members of $file differ:" >&2
    diff -u <(installer_members "dist/$file") <(installer_members "$copy/dist/$file") >&2 || true
    mkdir "$work/first-members" "$work/second-members"
    7z x -bd -o"$work/first-members" "dist/$file" >/dev/null
    7z x -bd -o"$work/second-members" "$copy/dist/$file" >/dev/null
    diff -r "$work/first-members" "$work/second-members" >&2 || true
  fi
  echo "== $file differs (whole report: $reports/$file.txt):" >&2
  diffoscope --no-progress --text "$reports/$file.txt" "dist/$file" "$copy/dist/$file" >/dev/null 2>&1 || true
  head -n 150 "$reports/$file.txt" >&2
done
echo "FAIL: not the same bytes: ${differ[*]}" >&2
exit 1
