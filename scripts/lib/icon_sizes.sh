# shellcheck shell=bash
# The sizes in pixels of the icon's images, as CMakeLists.txt lists them
# (TOBRISK_ICON_SIZES), in the array icon_sizes. Sourced from the source
# folder.
read -ra icon_sizes <<<"$(sed -n 's/^set(TOBRISK_ICON_SIZES \(.*\))$/\1/p' CMakeLists.txt)"
if ((${#icon_sizes[@]} == 0)); then
  echo "CMakeLists.txt sets no TOBRISK_ICON_SIZES" >&2
  exit 1
fi
