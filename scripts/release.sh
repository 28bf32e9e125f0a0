#!/usr/bin/env bash
# Makes the release from this source into dist/: the Debian packages
# tobrisk_1.0_amd64.deb and tobrisk-gui_1.0_amd64.deb, the Windows zip
# Tobrisk-1.0-win32.zip and installer Tobrisk-1.0-win32-setup.exe, and
# SHA256SUMS over them (as `sha256sum -c` reads it). Installs what is
# missing first (scripts/install-deps.sh) and builds anew in build/release.
#
# The same source gives the same bytes wherever, whenever and by whomever
# it is built: the time that goes into the files is the last commit's
# (SOURCE_DATE_EPOCH, unless the caller sets it), the compilers record the
# source folder by its relative name, the Windows programs and installer
# carry no link time, the packages' members have fixed owners, modes,
# times and order, and the time zone, locale and umask of the caller are
# replaced by fixed ones.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

umask 022
export TZ=UTC LC_ALL=C.UTF-8
unset LANGUAGE
if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) || {
    echo "$0: not a git checkout: set SOURCE_DATE_EPOCH to the source's time" >&2
    exit 2
  }
fi
export SOURCE_DATE_EPOCH

build=build/release
architecture=$(dpkg --print-architecture)
debs=(tobrisk_1.0_"$architecture".deb tobrisk-gui_1.0_"$architecture".deb)
windows=(Tobrisk-1.0-win32.zip Tobrisk-1.0-win32-setup.exe)
rm -rf "$build" dist
mkdir -p dist

# Without the tests and benchmarks, which the release does not carry.
options=(-DTOBRISK_BUILD_TESTS=OFF -DTOBRISK_BUILD_BENCHMARKS=OFF)

echo "== Debian packages"
cmake --preset linux -B "$build/linux" "${options[@]}" >/dev/null
cmake --build "$build/linux"
(cd "$build/linux" && cpack -G DEB)
for deb in "${debs[@]}"; do cp "$build/linux/$deb" dist/; done

echo "== Windows zip and installer"
cmake --preset win32 -B "$build/win32" "${options[@]}" >/dev/null
cmake --build "$build/win32" --target package
for file in "${windows[@]}"; do cp "$build/win32/$file" dist/; done
# CPack's zip records the build machine's user, its time zone and the
# staged files' order; the release's has none of them. Debian's Python,
# whose zlib compresses the same on every Debian 12.
/usr/bin/python3 scripts/lib/normalise_zip.py dist/Tobrisk-1.0-win32.zip

(cd dist && sha256sum "${debs[@]}" "${windows[@]}" >SHA256SUMS)
echo "== dist/"
cat dist/SHA256SUMS
