# Installs BUILD_DIR with the prefix /usr into DESTDIR and checks what is
# there: the files of EXPECTED and nothing else, runnable programs, the
# icons as drawn, a valid desktop entry, valid AppStream metainfo and a
# man page that man can read.
set(prefix /usr)
set(root ${DESTDIR}${prefix})
file(REMOVE_RECURSE ${DESTDIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${DESTDIR}
          ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${root} ${root}/*)
list(SORT installed)
list(SORT EXPECTED)
if(NOT installed STREQUAL EXPECTED)
  message(FATAL_ERROR "installed: ${installed}\nexpected:  ${EXPECTED}")
endif()

foreach(file IN LISTS installed)
  if(file MATCHES "^bin/")
    execute_process(COMMAND test -x ${root}/${file} RESULT_VARIABLE not_runnable)
    if(not_runnable)
      message(FATAL_ERROR "${file} is not executable")
    endif()
  elseif(file MATCHES "^share/icons/hicolor/([0-9]+)x")
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${root}/${file}
                            ${SOURCE_DIR}/gui/icons/tobrisk-${CMAKE_MATCH_1}.png
                    RESULT_VARIABLE differs)
    if(differs)
      message(FATAL_ERROR "${file} is not the ${CMAKE_MATCH_1} pixel icon")
    endif()
  elseif(file MATCHES "^share/icons/hicolor/scalable/")
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${root}/${file}
                            ${SOURCE_DIR}/gui/icons/tobrisk.svg
                    RESULT_VARIABLE differs)
    if(differs)
      message(FATAL_ERROR "${file} is not the scalable icon")
    endif()
  elseif(file MATCHES "^share/applications/.*\\.desktop$" AND DESKTOP_FILE_VALIDATE)
    execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${root}/${file} RESULT_VARIABLE invalid)
    if(invalid)
      message(FATAL_ERROR "${file} is not a valid desktop entry")
    endif()
  elseif(file MATCHES "\\.metainfo\\.xml$" AND APPSTREAMCLI)
    execute_process(COMMAND ${APPSTREAMCLI} validate --no-net ${root}/${file}
                    RESULT_VARIABLE invalid OUTPUT_VARIABLE report ERROR_VARIABLE report)
    if(invalid OR report MATCHES "(^|\n) *[EW]: ")
      message(FATAL_ERROR "${file} is not valid AppStream metainfo:\n${report}")
    endif()
  endif()
endforeach()

# Each program's page as man shows it, looked up by the program's name
# under the installed prefix.
foreach(file IN LISTS installed)
  if(file MATCHES "^share/man/man1/(.*)\\.1\\.gz$")
    set(name ${CMAKE_MATCH_1})
    execute_process(COMMAND env MANPATH=${root}/share/man MANWIDTH=200 man ${name}
                    OUTPUT_VARIABLE page RESULT_VARIABLE no_page ERROR_VARIABLE errors)
    if(no_page OR NOT page MATCHES "NAME\n +${name} - recover WAV recordings")
      message(FATAL_ERROR "man ${name}: ${no_page} ${errors}\n${page}")
    endif()
  endif()
endforeach()
