# vantrica_library(NAME [QT] [INCLUDE_ROOT dir] [EXCLUDE files...] [LINK libs...]
#                  [TEST_LINK libs...])
#
# One static library per subsystem folder: every .cpp beside the calling
# CMakeLists.txt is a source (but the EXCLUDE files, such as a program's
# main), every .cpp in tests/ belongs to the library's test program, which
# CTest runs. Headers are included as "<folder>/<Header>.h" from the parent
# folder, or from INCLUDE_ROOT. QT (used through vantrica_qt_library) links
# Qt Widgets, runs moc, and gives the test program a main with a
# QApplication on the offscreen platform. The engine libraries are listed
# in VANTRICA_LIBRARIES (which the benchmarks and fuzz targets link), the
# Qt ones in VANTRICA_QT_LIBRARIES.
function(vantrica_library name)
  cmake_parse_arguments(ARG "QT" "INCLUDE_ROOT" "LINK;TEST_LINK;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(NOT ARG_INCLUDE_ROOT)
    get_filename_component(ARG_INCLUDE_ROOT ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${ARG_INCLUDE_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
  set(test_main GTest::gtest_main)
  set(test_environment)
  if(NOT ARG_QT)
    set_property(GLOBAL APPEND PROPERTY VANTRICA_LIBRARIES ${name})
  else()
    set_property(GLOBAL APPEND PROPERTY VANTRICA_QT_LIBRARIES ${name})
    target_link_libraries(${name} PUBLIC Qt6::Widgets)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    set(test_main QtTestMain Qt6::Test)
    set(test_environment ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  endif()

  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(BUILD_TESTING AND test_sources)
    add_executable(${name}_tests ${test_sources})
    target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_TEST_LINK} TestSupport TestLeakSuppressions GTest::gtest GTest::gmock ${test_main})
    target_compile_definitions(${name}_tests PRIVATE
      VANTRICA_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
      VANTRICA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    if(ARG_QT)
      set_target_properties(${name}_tests PROPERTIES AUTOMOC ON)
    endif()
    gtest_discover_tests(${name}_tests
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS ${name} ${test_environment})
  endif()
endfunction()

# vantrica_test_support(LIBRARY [LINK libs...])
#
# The test doubles and fixtures of LIBRARY that the tests of other libraries
# and the benchmarks share, kept in its TestSupport/ folder and included as
# "<folder>/TestSupport/<Header>.h": the library LIBRARY_test_support, linked
# by name (header-only unless the folder holds sources). It links LIBRARY,
# the platform's TestSupport and LINK (other test support libraries); the
# library's own test program links it. Only test code includes it
# (scripts/check-layering).
function(vantrica_test_support library)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  set(name ${library}_test_support)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/TestSupport/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${library} TestSupport ${ARG_LINK})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${library} TestSupport ${ARG_LINK})
  endif()
  set_property(GLOBAL APPEND PROPERTY VANTRICA_TEST_SUPPORT_LIBRARIES ${name})
  if(TARGET ${library}_tests)
    target_link_libraries(${library}_tests PRIVATE ${name})
  endif()
endfunction()

# vantrica_qt_library(NAME [INCLUDE_ROOT dir] [EXCLUDE files...] [LINK libs...]
#                     [TEST_LINK libs...])
#
# A library of the main program's windows or of the uninstaller:
# vantrica_library with Qt. Only these libraries link Qt; the engine never
# does.
function(vantrica_qt_library name)
  vantrica_library(${name} QT ${ARGN})
endfunction()

# vantrica_program(NAME sources...)
#
# One of the programs the product ships. It is built into <build>/bin and
# installed into <prefix>/bin, so that in both trees it finds its shipped
# files in ../share/vantrica and its catalogues in ../share/locale.
function(vantrica_program name)
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  install(TARGETS ${name} RUNTIME DESTINATION bin)
endfunction()

# vantrica_test_catalogue(TEST_TARGET PO_FILE DOMAIN)
#
# A translation catalogue for a library's tests, made from PO_FILE with
# msgfmt at build time as the programs' catalogues are:
# <build>/test-locale/de/LC_MESSAGES/DOMAIN.mo. The test program finds the
# folder in VANTRICA_TEST_LOCALE_DIR.
function(vantrica_test_catalogue test_target po_file domain)
  find_package(Gettext REQUIRED)
  set(test_locale ${CMAKE_CURRENT_BINARY_DIR}/test-locale)
  set(catalogue ${test_locale}/de/LC_MESSAGES/${domain}.mo)
  add_custom_command(OUTPUT ${catalogue}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${test_locale}/de/LC_MESSAGES
    COMMAND ${GETTEXT_MSGFMT_EXECUTABLE} --check-format -o ${catalogue} ${po_file}
    DEPENDS ${po_file}
    COMMENT "Building the test catalogue ${domain}")
  add_custom_target(${test_target}_catalogue DEPENDS ${catalogue})
  add_dependencies(${test_target} ${test_target}_catalogue)
  target_compile_definitions(${test_target} PRIVATE VANTRICA_TEST_LOCALE_DIR="${test_locale}")
endfunction()
