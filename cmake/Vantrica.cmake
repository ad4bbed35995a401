# vantrica_library(NAME [QT] [NO_UNITY] [INCLUDE_ROOT dir] [EXCLUDE files...]
#                  [TOPICS folders...] [LINK libs...] [TEST_LINK libs...]
#                  [THREAD_TESTS filter])
#
# One static library per subsystem folder: every .cpp beside the calling
# CMakeLists.txt is a source (but the EXCLUDE files, such as a program's
# main), every .cpp in tests/ belongs to the library's test program, which
# CTest runs (vantrica_add_gtest). A library too large for one folder keeps
# its sources in topic folders (TOPICS), each with its own tests/ folder:
# they join the same library and test program, and their headers are
# included as "<folder>/<topic>/<Header>.h". Headers are included as
# "<folder>/<Header>.h" from the parent folder, or from INCLUDE_ROOT. QT
# (used through vantrica_qt_library) links Qt Widgets, runs moc, and gives
# the test program a main with a QApplication on the offscreen platform.
# THREAD_TESTS names, as a gtest filter, the tests of code that runs threads
# of its own; the ThreadSanitizer build runs only those. The engine libraries
# are listed in VANTRICA_LIBRARIES (which the benchmarks and fuzz targets
# link), the Qt ones in VANTRICA_QT_LIBRARIES. With VANTRICA_UNITY the
# library's sources and its test program's are compiled a few at a time as
# one (vantrica_unity_sources) unless NO_UNITY is given.
function(vantrica_library name)
  cmake_parse_arguments(ARG "QT;NO_UNITY" "INCLUDE_ROOT;THREAD_TESTS" "LINK;TEST_LINK;EXCLUDE;TOPICS" ${ARGN})
  set(folders ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(topic IN LISTS ARG_TOPICS)
    list(APPEND folders ${CMAKE_CURRENT_SOURCE_DIR}/${topic})
  endforeach()
  set(sources)
  set(headers)
  set(test_sources)
  set(unsanitized_sources)
  foreach(folder IN LISTS folders)
    file(GLOB found CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.c)
    list(APPEND sources ${found})
    file(GLOB found CONFIGURE_DEPENDS ${folder}/*.h)
    list(APPEND headers ${found})
    file(GLOB found CONFIGURE_DEPENDS ${folder}/tests/*.cpp)
    list(APPEND test_sources ${found})
    file(GLOB found CONFIGURE_DEPENDS ${folder}/tests/unsanitized/*.cpp)
    list(APPEND unsanitized_sources ${found})
  endforeach()
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(NOT ARG_INCLUDE_ROOT)
    get_filename_component(ARG_INCLUDE_ROOT ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
  endif()
  if(VANTRICA_UNITY AND NOT ARG_NO_UNITY)
    vantrica_unity_sources(sources ${name} ${ARG_INCLUDE_ROOT} ${sources})
    if(ARG_QT)
      # Qt's meta-object compiler finds the classes it must process in the
      # headers beside the sources; the combined sources have none.
      list(APPEND sources ${headers})
    endif()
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
  set(qt_headers)
  if(ARG_QT)
    set(qt_headers QT)
  endif()
  vantrica_precompile_headers(${name} ${qt_headers})

  if(VANTRICA_THREAD_SANITIZER)
    # That build runs only the THREAD_TESTS: it compiles only their sources.
    vantrica_thread_test_sources(test_sources "${ARG_THREAD_TESTS}" ${test_sources})
  endif()
  if(BUILD_TESTING AND test_sources)
    list(LENGTH test_sources source_count)
    set(compiled_test_sources ${test_sources})
    if(VANTRICA_UNITY AND NOT ARG_NO_UNITY)
      vantrica_unity_sources(compiled_test_sources ${name}_tests ${ARG_INCLUDE_ROOT} ${test_sources})
    endif()
    add_executable(${name}_tests ${compiled_test_sources})
    target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_TEST_LINK} TestSupport TestLeakSuppressions GTest::gtest GTest::gmock ${test_main})
    if(ARG_QT)
      set_target_properties(${name}_tests PROPERTIES AUTOMOC ON)
    endif()
    vantrica_precompile_headers(${name}_tests TEST ${qt_headers})
    vantrica_add_gtest(${name}_tests LABELS ${name} SOURCES ${source_count}
      THREAD_TESTS "${ARG_THREAD_TESTS}" ${test_environment})
  endif()

  # Tests that a sanitizer's allocator and shadow memory make meaningless
  # (glibc's own allocator, limits on the address space) form a program of
  # their own, built only without sanitizers.
  if(BUILD_TESTING AND unsanitized_sources AND NOT VANTRICA_SANITIZE AND NOT VANTRICA_THREAD_SANITIZER)
    add_executable(${name}_unsanitized_tests ${unsanitized_sources})
    target_link_libraries(${name}_unsanitized_tests PRIVATE ${name} ${ARG_TEST_LINK} TestSupport GTest::gtest ${test_main})
    vantrica_add_gtest(${name}_unsanitized_tests LABELS unsanitized ${test_environment})
    add_dependencies(unsanitized_tests ${name}_unsanitized_tests)
  endif()
endfunction()

# vantrica_unity_sources(OUT_VAR NAME INCLUDE_ROOT sources...)
#
# Sets OUT_VAR to generated sources that each include a few of the given
# ones (eight on average, at most twelve), in their order, by their path
# below INCLUDE_ROOT: a library whose sources share heavy headers (Boost,
# Qt, the engine's interfaces) parses them once per group instead of once
# per source, and a test program instantiates GoogleTest's and the doubles'
# templates once per group. The programs' build and the sanitizer build use
# it for libraries and test programs; the ThreadSanitizer build compiles
# every source on its own, so each one still proves that it includes what
# it uses. Sources of a library or of a test program must not define two
# things of one name, in an unnamed namespace or not.
#
# A group starts at a source whose path hashes to one value in eight (or
# after twelve sources), so that adding or removing a source changes only
# the group it falls in, not every group after it: two sources that clash
# meet only where one of them is new. Each generated file is named after its
# group's first source and names no absolute path, so the compiler cache
# hits in any clone; it is rewritten only when its list changes.
# Writes the group of vantrica_unity_sources gathered so far, if any, as one
# generated source named after its first source, and empties it.
macro(_vantrica_unity_write_group)
  if(group)
    string(JOIN "" content ${group})
    set(file ${CMAKE_CURRENT_BINARY_DIR}/unity/${name}_${first}.cpp)
    file(CONFIGURE OUTPUT ${file} CONTENT "${content}" @ONLY)
    list(APPEND generated ${file})
    set(group)
  endif()
endmacro()

function(vantrica_unity_sources out name include_root)
  set(largest 12)
  set(generated)
  set(alone)
  set(group)
  set(first)
  foreach(source IN LISTS ARGN)
    # A source with options or definitions of its own (set before the
    # library is made) is compiled on its own.
    get_source_file_property(options ${source} COMPILE_OPTIONS)
    get_source_file_property(definitions ${source} COMPILE_DEFINITIONS)
    if(options OR definitions)
      list(APPEND alone ${source})
      continue()
    endif()
    file(RELATIVE_PATH relative ${include_root} ${source})
    if(relative MATCHES "^\\.\\./")
      message(FATAL_ERROR "${source} lies outside ${include_root}")
    endif()
    string(MD5 hash ${relative})
    string(SUBSTRING ${hash} 0 1 digit)
    list(LENGTH group size)
    if(size GREATER_EQUAL largest OR digit MATCHES "^[01]$")
      _vantrica_unity_write_group()
    endif()
    if(NOT group)
      get_filename_component(first ${source} NAME_WE)
    endif()
    list(APPEND group "#include \"${relative}\"\n")
  endforeach()
  _vantrica_unity_write_group()
  set(${out} ${generated} ${alone} PARENT_SCOPE)
endfunction()

# vantrica_thread_test_sources(OUT_VAR FILTER sources...)
#
# Sets OUT_VAR to the test sources that the ThreadSanitizer build needs for
# the tests FILTER names (a GoogleTest filter of positive patterns, such as
# "PdfExport*:*Sliced*"): every source defining a test whose
# "Suite.Name" matches, and every source defining no test at all (shared
# fixtures and helpers). No filter (a program that build does not build)
# or "*" keeps all of them. A pattern that matches no test stops the
# configuration, so that a renamed suite cannot silently leave the threaded
# tests unrun.
function(vantrica_thread_test_sources out filter)
  if(filter STREQUAL "" OR filter STREQUAL "*")
    set(${out} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  string(REPLACE ":" ";" patterns "${filter}")
  set(regexes)
  foreach(pattern IN LISTS patterns)
    string(REGEX REPLACE "([.+^$()])" "\\\\\\1" regex "${pattern}")
    string(REPLACE "*" ".*" regex "${regex}")
    string(REPLACE "?" "." regex "${regex}")
    list(APPEND regexes "^${regex}$")
  endforeach()
  set(kept)
  set(matched)
  foreach(source IN LISTS ARGN)
    file(STRINGS ${source} lines REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\(")
    if(NOT lines)
      list(APPEND kept ${source})
      continue()
    endif()
    set(keep FALSE)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[A-Z_]+\\( *([A-Za-z0-9_]+) *, *([A-Za-z0-9_]+).*" "\\1.\\2" test "${line}")
      foreach(regex IN LISTS regexes)
        # A parameterised test's full name is "Prefix/Suite.Name/Index".
        if(test MATCHES "${regex}" OR "x/${test}/0" MATCHES "${regex}")
          set(keep TRUE)
          list(APPEND matched "${regex}")
        endif()
      endforeach()
    endforeach()
    if(keep)
      list(APPEND kept ${source})
    endif()
  endforeach()
  foreach(regex IN LISTS regexes)
    if(NOT regex IN_LIST matched)
      message(FATAL_ERROR "THREAD_TESTS pattern ${regex} matches no test in ${CMAKE_CURRENT_SOURCE_DIR}/tests")
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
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
# files in ../share/vantrica and its catalogues in ../share/locale. The
# target "programs" builds them all with what they ship.
function(vantrica_program name)
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  install(TARGETS ${name} RUNTIME DESTINATION bin)
  add_dependencies(programs ${name})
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

# vantrica_precompile_headers(TARGET [TEST] [QT])
#
# With VANTRICA_PCH, the standard library's heaviest headers (and, for a
# test program, GoogleTest's; for a Qt library, Qt Widgets') are parsed once
# per target instead of once per source file. clang reads its precompiled headers quickly; GCC's are large
# enough that loading them costs more than parsing, so the option is on by
# default with clang only.
function(vantrica_precompile_headers target)
  cmake_parse_arguments(ARG "TEST;QT" "" "" ${ARGN})
  if(NOT VANTRICA_PCH)
    return()
  endif()
  set(headers <algorithm> <cmath> <cstdint> <cstring> <filesystem> <functional> <map> <memory> <optional>
    <string> <string_view> <vector>)
  if(ARG_TEST)
    list(APPEND headers <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  if(ARG_QT)
    list(APPEND headers <QtWidgets/QtWidgets>)
    if(ARG_TEST)
      list(APPEND headers <QtTest/QtTest>)
    endif()
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# vantrica_add_gtest(TARGET LABELS labels... [SOURCES count] [SHARDS count]
#                    [THREAD_TESTS filter] [ENVIRONMENT vars...])
#
# Registers a GoogleTest program with CTest as a few shards (GoogleTest's own
# GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX), each one process running its
# share of the tests: one process per test cost more than most tests do,
# above all under the sanitizers. SHARDS defaults to one per four test
# sources, at most eight. A shard prints only the tests that fail
# (--gtest_brief), each under its own name. Under ThreadSanitizer only a
# program with THREAD_TESTS is registered, running just those tests, with
# the label "threads".
function(vantrica_add_gtest target)
  cmake_parse_arguments(ARG "" "SOURCES;SHARDS;THREAD_TESTS" "LABELS;ENVIRONMENT" ${ARGN})
  set(filter)
  if(VANTRICA_THREAD_SANITIZER)
    if(NOT ARG_THREAD_TESTS)
      return()
    endif()
    set(filter --gtest_filter=${ARG_THREAD_TESTS})
    list(APPEND ARG_LABELS threads)
    add_dependencies(thread_tests ${target})
  endif()
  set(shards ${ARG_SHARDS})
  if(NOT shards)
    set(shards 1)
    if(ARG_SOURCES)
      math(EXPR shards "(${ARG_SOURCES} + 3) / 4")
    endif()
    if(shards GREATER 8)
      set(shards 8)
    endif()
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(test_name ${target})
    if(shards GREATER 1)
      set(test_name ${target}:${number}/${shards})
    endif()
    add_test(NAME ${test_name} COMMAND ${target} --gtest_brief=1 ${filter}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set(environment GTEST_TOTAL_SHARDS=${shards} GTEST_SHARD_INDEX=${index} ${ARG_ENVIRONMENT})
    set_tests_properties(${test_name} PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "${environment}")
  endforeach()
endfunction()
