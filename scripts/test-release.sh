#!/usr/bin/env bash
# Tests that the release is the same bytes wherever and whenever it is
# built: runs scripts/release.sh here, into dist/, and once more in a copy
# of this source (its tracked and new files, with the same commit) in a
# folder of another name and depth, after the first has ended, with
# another time zone, locale and umask, and compares the five files. Where
# one differs, diffoscope says how. The first build's dist/ stays for the
# package tests. About 2 minutes on 2 cores.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

scripts/release.sh >"$work/first.log" 2>&1 || { cat "$work/first.log" >&2; echo "FAIL: scripts/release.sh" >&2; exit 1; }
echo "ok: scripts/release.sh made dist/"

copy=$work/elsewhere/a/deeper/tobrisk-copy
git clone -q --no-checkout . "$copy"
git -C "$copy" checkout -q --detach "$(git rev-parse HEAD)" -- 2>/dev/null || true
git ls-files -z --cached --others --exclude-standard |
  tar --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -C "$copy" --touch -xf -
(
  umask 027
  export TZ=Pacific/Kiritimati LC_ALL=C LANG=C
  "$copy/scripts/release.sh"
) >"$work/second.log" 2>&1 || { cat "$work/second.log" >&2; echo "FAIL: scripts/release.sh in $copy" >&2; exit 1; }
echo "ok: scripts/release.sh made the copy's dist/"

differ=()
for file in $(cd dist && ls); do
  if ! cmp -s "dist/$file" "$copy/dist/$file"; then differ+=("$file"); fi
done
if [[ $(cd dist && ls) != $(cd "$copy/dist" && ls) ]]; then
  echo "FAIL: the two dist/ folders hold different files:" >&2
  diff <(cd dist && ls) <(cd "$copy/dist" && ls) >&2 || true
  exit 1
fi
if ((${#differ[@]})); then
  for file in "${differ[@]}"; do
    echo "== $file differs:" >&2
    diffoscope --no-progress --text - "dist/$file" "$copy/dist/$file" >&2 || true
  done
  echo "FAIL: not the same bytes: ${differ[*]}" >&2
  exit 1
fi
echo "ok: both builds gave the same bytes: $(cd dist && ls | tr '\n' ' ')"
