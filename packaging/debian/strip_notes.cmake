# Run by cpack after it has staged (and stripped) the files of the Debian
# packages: takes from the programs the sections that strip leaves and
# nothing reads, the compilers' names (.comment) and .note, as Debian's own
# packaging does.
file(GLOB_RECURSE programs LIST_DIRECTORIES false
  "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/usr/bin/*"
  "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND ${CPACK_TOBRISK_OBJCOPY} --remove-section=.comment
                          --remove-section=.note ${program}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "objcopy failed on ${program}")
  endif()
endforeach()
