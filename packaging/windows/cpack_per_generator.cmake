# Read by cpack once per generator: the installer is the zip's name with
# "-setup"; the zip holds a folder of that name, Tobrisk-1.0-win32\, so
# that "Extract here" gives one folder rather than four files.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
elseif(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
