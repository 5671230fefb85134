# Small helpers so that each deliverable's CMakeLists reads as a list.

# orbilo_add_test(NAME target SOURCES a.cpp b.cpp LIBS lib1 lib2)
# One GoogleTest executable; each of its tests becomes a CTest test.
function(orbilo_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT ORBILO_BUILD_TESTS)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  orbilo_test_build_settings(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  # Label each test with its deliverable's top folder, so that one
  # deliverable's tests can be run alone (ctest -L phone).
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" _label "${_rel}")
  include(GoogleTest)
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS "${_label}")
endfunction()

# orbilo_add_benchmark(NAME target SOURCES a.cpp LIBS lib1)
# Built with everything else, never run by the test command.
function(orbilo_add_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT ORBILO_BUILD_BENCHMARKS)
    return()
  endif()
  add_executable(${B_NAME} ${B_SOURCES})
  orbilo_line_tables_only(${B_NAME})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()

# How a test program is compiled: line tables only, the test programs'
# precompiled headers, unity batches of 4 (test sources are the heaviest to
# compile, and a touched one recompiles its batch), and in a sanitizer build
# only when its folder runs under that sanitizer.
function(orbilo_test_build_settings target)
  orbilo_line_tables_only(${target})
  orbilo_precompile_later(${target} tests)
  set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE 4)
  orbilo_sanitizer_membership(${target})
endfunction()
