#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when they
# are missing. Runs as root (or through sudo when it is there).
set -euo pipefail

# What drawing the icon needs ("icons", for scripts/make-icon.sh only; the
# images are committed, so building does not need it).
icon_packages=(librsvg2-bin imagemagick)
# What building the Linux programs needs ("build"; Qt 6 Widgets for
# tobrisk-gui, and its platform plugins, offscreen among them, for its
# tests), what building the 32-bit Windows programs and running them
# under Wine needs ("win32"), and everything that all the tests need
# ("all", the default).
build_packages=(cmake ninja-build g++ libgtest-dev qt6-base-dev qt6-qpa-plugins)
# clang with its sanitizer and fuzzer runtimes, for the sanitized build and
# the fuzzer; the install test checks the desktop entry and reads the man
# page; the Debian packages are made with dpkg-shlibdeps (dpkg-dev, which
# CPack runs with file) and checked by lintian and, their AppStream
# metainfo, appstreamcli; the release writes its zip with Python; its test
# shows what differs between two builds with diffoscope, and what differs
# inside the installer with 7-Zip.
test_packages=(googletest libbenchmark-dev clang libclang-rt-14-dev
  desktop-file-utils man-db dpkg-dev file lintian appstream
  python3 diffoscope-minimal p7zip-full
  libglib2.0-bin  # gio, which the package test asks for the folder handler
  clang-format clang-tidy shellcheck  # the style checks (scripts/lint.sh)
  pyflakes3  # and its check of the Python scripts
  xvfb)  # the Linux window started on an X display of its own
# googletest brings the sources that the cross build compiles; wine32 is
# the i386 Wine that runs 32-bit programs; nsis makes the installer, and
# its test reads the zip and the programs' types, their resources
# (icoutils' wrestool) and their manifests (libxml2-utils' xmllint).
win32_packages=(cmake ninja-build googletest g++-mingw-w64-i686-posix
  mingw-w64-i686-dev wine wine32:i386 nsis unzip file icoutils libxml2-utils
  xvfb xauth  # a virtual X display for the windowed program's test
  xdotool)    # which drags files onto it there

case "${1:-all}" in
  build) packages=("${build_packages[@]}") ;;
  win32) packages=("${win32_packages[@]}") ;;
  icons) packages=("${icon_packages[@]}") ;;
  all) packages=("${build_packages[@]}" "${test_packages[@]}" "${win32_packages[@]}") ;;
  *) echo "usage: $0 [build|win32|icons|all]" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if ((${#missing[@]} == 0)); then
  exit 0
fi
as_root=()
if [[ $(id -u) -ne 0 ]]; then as_root=(sudo); fi
# Packages for i386 need that architecture beside the machine's own.
if printf '%s\n' "${missing[@]}" | grep -q ':i386$' &&
  ! dpkg --print-foreign-architectures | grep -qx i386 &&
  [[ $(dpkg --print-architecture) != i386 ]]; then
  "${as_root[@]}" dpkg --add-architecture i386
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
