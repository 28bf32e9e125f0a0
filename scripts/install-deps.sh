#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when they
# are missing. Runs as root (or through sudo when it is there).
set -euo pipefail

# What building the Linux programs needs ("build"; Qt 6 Widgets for
# tobrisk-gui), and what all the tests need besides ("all", the default;
# the install test checks the desktop entry and reads the man page).
build_packages=(cmake ninja-build g++ libgtest-dev qt6-base-dev)
test_packages=(googletest libbenchmark-dev desktop-file-utils man-db)

case "${1:-all}" in
  build) packages=("${build_packages[@]}") ;;
  all) packages=("${build_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [build|all]" >&2; exit 2 ;;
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
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
