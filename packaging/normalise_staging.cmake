# Run by cpack after it has staged the files of a package, before it packs
# them: every staged file and folder takes the time SOURCE_DATE_EPOCH (the
# time of the last commit, which scripts/release.sh sets), and every folder
# the mode 755 whatever the umask, so what the packages record of their
# members is the source's, not the build's.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  return()
endif()
execute_process(
  COMMAND find ${CPACK_TEMPORARY_INSTALL_DIRECTORY} -type d -exec chmod 755 {} +
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(
  COMMAND find ${CPACK_TEMPORARY_INSTALL_DIRECTORY}
          -exec touch -h -d @$ENV{SOURCE_DATE_EPOCH} {} +
  COMMAND_ERROR_IS_FATAL ANY)
