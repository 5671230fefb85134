# Small helpers so that each deliverable's CMakeLists reads as a list.

# orbilo_add_test(NAME target [SOURCES a.cpp b.cpp] [GLOB tests/x/*Test.cpp] LIBS lib1 lib2
#                 [MAIN core|widgets] [LABELS label...] [TIMEOUT seconds]
#                 [INCLUDES dir...] [DEFINITIONS NAME=value...] [DEPENDS target...]
#                 [NO_UNITY] [AUTOMOC])
# One GoogleTest executable; each of its tests becomes a CTest test.
# GLOB: source patterns (below the calling folder unless absolute), found
# anew at each build. MAIN: the test kit's main (platform/foundation/testing),
# with a QCoreApplication or an offscreen QApplication, shared objects and
# the clock reset between cases. LABELS: CTest labels beside the folder's
# own. TIMEOUT: each test's own limit, for programs whose cases start whole
# programs (the test command's default is shorter). INCLUDES and
# DEFINITIONS: the program's own (folders below the calling folder unless
# absolute); DEPENDS: programs it starts, built before it. NO_UNITY: out of
# the unity batches (sources whose file-local names would meet); AUTOMOC:
# moc for its own QObjects.
function(orbilo_add_test)
  cmake_parse_arguments(T "NO_UNITY;AUTOMOC" "NAME;MAIN;TIMEOUT"
                        "SOURCES;GLOB;LIBS;LABELS;INCLUDES;DEFINITIONS;DEPENDS" ${ARGN})
  if(NOT ORBILO_BUILD_TESTS)
    return()
  endif()
  set(_patterns "")
  foreach(_pattern ${T_GLOB})
    cmake_path(ABSOLUTE_PATH _pattern BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND _patterns ${_pattern})
  endforeach()
  if(_patterns)
    # Found ones first: the order of a program's objects is the order its
    # cases register in.
    file(GLOB _found CONFIGURE_DEPENDS ${_patterns})
    list(PREPEND T_SOURCES ${_found})
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES ORBILO_TEST_MAIN "${T_MAIN}")
  orbilo_test_build_settings(${T_NAME})
  orbilo_sanitizer_labels(${T_NAME} "${T_LABELS}")
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  if("vaultra" IN_LIST T_LIBS OR "orbilo_app" IN_LIST T_LIBS)
    # Programs that can run a backup: free space of the tests' own (vaultra/file).
    target_link_libraries(${T_NAME} PRIVATE $<TARGET_NAME_IF_EXISTS:orbilo_pinned_backup_space>)
  endif()
  if(T_MAIN)
    # An object library: its main() is linked in before gtest_main's is looked for.
    target_link_libraries(${T_NAME} PRIVATE orbilo_test_main_${T_MAIN})
  endif()
  # Label each test with its deliverable's top folder, so that one
  # deliverable's tests can be run alone (ctest -L phone).
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" _label "${_rel}")
  include(GoogleTest)
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${_label}")
  # Every test draws offscreen with the tests' own fonts (TestFonts.cmake);
  # set by a file CTest reads, as discovery would split the list apart.
  set(_env_file ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_environment.cmake)
  file(WRITE ${_env_file} "if(${T_NAME}_TESTS)\n  set_tests_properties(\${${T_NAME}_TESTS} PROPERTIES ENVIRONMENT \"${ORBILO_TEST_ENVIRONMENT}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_env_file})
  if(T_LABELS)
    # Discovery would split a list-valued property apart: the labels are set
    # by a file CTest reads after the discovered tests.
    set(_labels_file ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_labels.cmake)
    file(WRITE ${_labels_file} "if(${T_NAME}_TESTS)\n  set_tests_properties(\${${T_NAME}_TESTS} PROPERTIES LABELS \"${_label};${T_LABELS}\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_labels_file})
  endif()
  if(T_TIMEOUT)
    set(_timeout_file ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_timeout.cmake)
    file(WRITE ${_timeout_file} "if(${T_NAME}_TESTS)\n  set_tests_properties(\${${T_NAME}_TESTS} PROPERTIES TIMEOUT ${T_TIMEOUT})\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_timeout_file})
  endif()
  if(T_INCLUDES)
    target_include_directories(${T_NAME} PRIVATE ${T_INCLUDES})
  endif()
  if(T_DEFINITIONS)
    target_compile_definitions(${T_NAME} PRIVATE ${T_DEFINITIONS})
  endif()
  if(T_DEPENDS)
    add_dependencies(${T_NAME} ${T_DEPENDS})
  endif()
  if(T_NO_UNITY)
    set_target_properties(${T_NAME} PROPERTIES UNITY_BUILD OFF)
  endif()
  if(T_AUTOMOC)
    set_target_properties(${T_NAME} PROPERTIES AUTOMOC ON)
  endif()
endfunction()

# orbilo_add_benchmark(NAME target SOURCES a.cpp LIBS lib1)
# Built with everything else, never run by the test command; scripts/bench runs
# them all against the goals of docs/benchmark-goals.tsv.
function(orbilo_add_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT ORBILO_BUILD_BENCHMARKS)
    return()
  endif()
  add_executable(${B_NAME} ${B_SOURCES})
  orbilo_line_tables_only(${B_NAME})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
  # BenchMain.h: the main whose exit status says whether every case measured.
  target_include_directories(${B_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/common/bench)
  set_property(GLOBAL APPEND PROPERTY ORBILO_BENCHMARK_PROGRAMS ${B_NAME})
endfunction()

# How a test program is compiled: as test code (ORBILO_TEST_CODE_OPTIONS), the
# test programs' precompiled headers, unity batches of 4 (test sources are the
# heaviest to compile, and a touched one recompiles its batch), and in a
# sanitizer build only when its folder runs under that sanitizer.
function(orbilo_test_build_settings target)
  target_compile_options(${target} PRIVATE ${ORBILO_TEST_CODE_OPTIONS})
  orbilo_precompile_later(${target} tests)
  set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE 4)
  orbilo_sanitizer_membership(${target})
endfunction()
