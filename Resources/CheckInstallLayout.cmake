# Installs the build folder BUILD_DIR into PREFIX and checks that the
# programs and their catalogues land where the programs look for them.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(path bin/Uninstall share/locale/fr/LC_MESSAGES/vantrica.mo share/vantrica/Pen-cursor.png share/vantrica/icon_link.png
    share/vantrica/Data/coredrawing.xml share/vantrica/Data/images/header_logo.gif)
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "missing from the installation: ${path}")
  endif()
endforeach()
if(NOT IS_DIRECTORY ${PREFIX}/bin OR NOT IS_DIRECTORY ${PREFIX}/share/locale)
  message(FATAL_ERROR "the installation has the wrong shape")
endif()
# Only the shipped programs: no test program or library is installed.
file(GLOB installed_programs RELATIVE ${PREFIX}/bin ${PREFIX}/bin/*)
foreach(program IN LISTS installed_programs)
  if(program MATCHES "_tests$")
    message(FATAL_ERROR "a test program was installed: ${program}")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
