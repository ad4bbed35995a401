# Installs the build folder BUILD_DIR into PREFIX and checks that the
# programs and their catalogues land where the programs look for them, and
# that the desktop finds the program's entry, icon and lesson type there:
# the desktop's own tools read them (desktop-file-validate, xdg-mime). Then
# installs once more, as the product under /opt is, with the desktop's
# files in another data folder (DESKTOP_DIR). SAMPLE_LESSON is a lesson as
# the program saves it.
foreach(tool desktop-file-validate xdg-mime mimetype update-mime-database)
  find_program(tool_path_${tool} ${tool})
  if(NOT tool_path_${tool})
    message(FATAL_ERROR "${tool} is not installed (scripts/install-deps installs it)")
  endif()
endforeach()

function(check_exists prefix)
  foreach(path IN LISTS ARGN)
    if(NOT EXISTS "${prefix}/${path}")
      message(FATAL_ERROR "missing from the installation: ${prefix}/${path}")
    endif()
  endforeach()
endfunction()

# The output of a command that must succeed, without its final line end.
function(run_for output)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE errors
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${result}): ${text}${errors}")
  endif()
  set(${output} "${text}" PARENT_SCOPE)
endfunction()

# What a desktop makes of the file, seen through the data folders given
# (and no desktop environment's own tools: xdg-mime's generic road).
function(file_type output data_folder file)
  run_for(type ${CMAKE_COMMAND} -E env --unset=XDG_CURRENT_DESKTOP --unset=DESKTOP_SESSION
          --unset=KDE_FULL_SESSION --unset=GNOME_DESKTOP_SESSION_ID "XDG_DATA_HOME=${scratch}/no-data"
          "XDG_DATA_DIRS=${data_folder}:/usr/share" xdg-mime query filetype "${file}")
  set(${output} "${type}" PARENT_SCOPE)
endfunction()

function(check_desktop_files prefix data)
  set(entry "${data}/applications/orvel-vantrica.desktop")
  check_exists("${data}" applications/orvel-vantrica.desktop mime/packages/orvel-vantrica.xml
               icons/hicolor/16x16/apps/orvel-vantrica.png icons/hicolor/48x48/apps/orvel-vantrica.png
               icons/hicolor/256x256/apps/orvel-vantrica.png icons/hicolor/scalable/apps/orvel-vantrica.svg
               mime/mime.cache)
  run_for(problems desktop-file-validate "${entry}")
  if(NOT problems STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate: ${problems}")
  endif()
  # The entry starts the installed program by its full path.
  file(STRINGS "${entry}" exec REGEX "^Exec=")
  if(NOT exec STREQUAL "Exec=\"${prefix}/bin/Vantrica\" %F")
    message(FATAL_ERROR "the entry does not start ${prefix}/bin/Vantrica: ${exec}")
  endif()

  # A lesson by its name, a lesson without its extension by its first
  # bytes, and another ZIP archive as what it is.
  file(MAKE_DIRECTORY "${scratch}/files")
  file(COPY_FILE "${SAMPLE_LESSON}" "${scratch}/files/Fractions.vantrica")
  file(COPY_FILE "${SAMPLE_LESSON}" "${scratch}/files/Fractions")
  file(WRITE "${scratch}/files/notes.txt" "notes\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf "${scratch}/files/notes" --format=zip notes.txt
                  WORKING_DIRECTORY "${scratch}/files")
  foreach(case "Fractions.vantrica|application/x-quelbrix-vantrica" "Fractions|application/x-quelbrix-vantrica"
          "notes|application/zip")
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 name)
    list(GET case 1 expected)
    file_type(type "${data}" "${scratch}/files/${name}")
    if(NOT type STREQUAL expected)
      message(FATAL_ERROR "xdg-mime takes ${name} for ${type}, not ${expected}")
    endif()
  endforeach()
  # And lessons open with the program. (xdg-mime splits the data folders
  # at spaces when it looks for the handler, so it is asked only where the
  # folder has none.)
  if(data MATCHES " ")
    return()
  endif()
  run_for(handler ${CMAKE_COMMAND} -E env --unset=XDG_CURRENT_DESKTOP --unset=DESKTOP_SESSION
          "XDG_DATA_HOME=${scratch}/no-data" "XDG_CONFIG_HOME=${scratch}/no-config" "XDG_CONFIG_DIRS=${scratch}/no-config"
          "XDG_DATA_DIRS=${data}:/usr/share" xdg-mime query default application/x-quelbrix-vantrica)
  if(NOT handler STREQUAL "orvel-vantrica.desktop")
    message(FATAL_ERROR "lessons open with '${handler}', not the program's entry")
  endif()
endfunction()

set(scratch "${PREFIX}-scratch")
file(REMOVE_RECURSE "${PREFIX}" "${scratch}")
file(MAKE_DIRECTORY "${scratch}")
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
check_exists("${PREFIX}" bin/Vantrica bin/Uninstall bin/ZRKFileConverter bin/MovieTranscoder bin/AudioTranscoder
             bin/ScreenCapture
             share/locale/fr/LC_MESSAGES/vantrica.mo share/vantrica/Pen-cursor.png share/vantrica/icon_link.png
             share/vantrica/Data/coredrawing.xml share/vantrica/Data/images/header_logo.gif
             share/vantrica/gallery_foldericon_small share/vantrica/gallery_dogearbackdrop_mask.png
             share/vantrica/Help/ORVEL_Board_Help_Center.htm share/vantrica/Help/VantricaHome.htm)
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
check_desktop_files("${PREFIX}" "${PREFIX}/share")

# The desktop's files in a data folder of their own, the entry still
# starting the program in the prefix.
file(REMOVE_RECURSE "${PREFIX}" "${scratch}")
file(MAKE_DIRECTORY "${scratch}")
execute_process(COMMAND ${CMAKE_COMMAND} "-DCMAKE_INSTALL_PREFIX=${PREFIX}" "-DVANTRICA_DESKTOP_DIR=${DESKTOP_DIR}"
                        -P ${BUILD_DIR}/cmake_install.cmake
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the install with a desktop folder of its own failed: ${result}")
endif()
if(EXISTS "${PREFIX}/share/applications")
  message(FATAL_ERROR "the desktop entry went into the prefix, not into ${DESKTOP_DIR}")
endif()
check_desktop_files("${PREFIX}" "${DESKTOP_DIR}")
file(REMOVE_RECURSE "${PREFIX}" "${scratch}" "${DESKTOP_DIR}")
