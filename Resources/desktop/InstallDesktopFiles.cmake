# Run by `cmake --install`: installs the desktop entry, the icons and the
# lesson document type into the data folder desktops read, and brings that
# folder's caches up to date. Given by the install rule:
#   DESKTOP_SOURCE   this folder
#   DESKTOP_BUILT    the build's share/ folder with the rendered icons
#   DESKTOP_DIR      the data folder; empty for <prefix>/share
#   DESKTOP_ID       the entry's, the icon's and the type file's name
#   ICON_SIZES       the sizes rendered
#   DESKTOP_STAGE    a build folder where the entry is written first
if(DESKTOP_DIR)
  set(data "${DESKTOP_DIR}")
else()
  set(data "${CMAKE_INSTALL_PREFIX}/share")
endif()

# The entry starts the installed program by its full path, since
# <prefix>/bin is seldom in the search path. Exec takes the path as one
# quoted argument: inside the quotes \, ", ` and $ are escaped with a
# backslash and % doubled, then, as in every string value of the file, each
# backslash is doubled. TryExec takes the path as a plain string value.
set(program "${CMAKE_INSTALL_PREFIX}/bin/Vantrica")
set(quoted "${program}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "\"" "\\\"" quoted "${quoted}")
string(REPLACE "`" "\\`" quoted "${quoted}")
string(REPLACE "$" "\\$" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "\\" "\\\\" plain "${program}")
set(DESKTOP_EXEC "\"${quoted}\"")
set(DESKTOP_TRY_EXEC "${plain}")
# Written first into a folder of this installation's own, as two
# installations of one build folder may run at once.
string(MD5 installation "${CMAKE_INSTALL_PREFIX}|${data}")
set(entry "${DESKTOP_STAGE}/${installation}/${DESKTOP_ID}.desktop")
configure_file("${DESKTOP_SOURCE}/${DESKTOP_ID}.desktop.in" "${entry}" @ONLY)

# file(INSTALL) keeps a destination whose time stamp equals the new file's:
# the entry of another installation into the same folder, written within
# the same second, would stay.
set(installed_entry "${data}/applications/${DESKTOP_ID}.desktop")
if(EXISTS "${installed_entry}")
  file(READ "${installed_entry}" installed_text)
  file(READ "${entry}" entry_text)
  if(NOT installed_text STREQUAL entry_text)
    file(REMOVE "${installed_entry}")
  endif()
endif()
file(INSTALL DESTINATION "${data}/applications" TYPE FILE FILES "${entry}")
file(INSTALL DESTINATION "${data}/mime/packages" TYPE FILE FILES "${DESKTOP_SOURCE}/${DESKTOP_ID}.xml")
foreach(size IN LISTS ICON_SIZES)
  file(INSTALL DESTINATION "${data}/icons/hicolor/${size}x${size}/apps" TYPE FILE
       FILES "${DESKTOP_BUILT}/icons/hicolor/${size}x${size}/apps/${DESKTOP_ID}.png")
endforeach()
file(INSTALL DESTINATION "${data}/icons/hicolor/scalable/apps" TYPE FILE FILES "${DESKTOP_SOURCE}/${DESKTOP_ID}.svg")

# The caches the desktops read in place of the files: the MIME database,
# the table of which entry opens which type, and an icon cache where the
# folder has one. Not when staging into DESTDIR: a package's own scripts
# refresh them where it is installed.
if("$ENV{DESTDIR}" STREQUAL "")
  find_program(UPDATE_MIME_DATABASE update-mime-database)
  find_program(UPDATE_DESKTOP_DATABASE update-desktop-database)
  find_program(GTK_UPDATE_ICON_CACHE gtk-update-icon-cache)
  if(UPDATE_MIME_DATABASE)
    execute_process(COMMAND "${UPDATE_MIME_DATABASE}" "${data}/mime" RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(WARNING "update-mime-database ${data}/mime failed: ${result}")
    endif()
  else()
    message(STATUS "update-mime-database is not installed: the lesson type is known once it runs on ${data}/mime")
  endif()
  if(UPDATE_DESKTOP_DATABASE)
    execute_process(COMMAND "${UPDATE_DESKTOP_DATABASE}" -q "${data}/applications")
  endif()
  if(GTK_UPDATE_ICON_CACHE AND EXISTS "${data}/icons/hicolor/icon-theme.cache")
    execute_process(COMMAND "${GTK_UPDATE_ICON_CACHE}" -q -t -f "${data}/icons/hicolor")
  endif()
endif()
