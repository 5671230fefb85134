# What keeps a cold build on a two-core CI machine short as the code grows.

# Unity builds: each target compiles its sources in batches, so the headers
# they share are parsed and their templates instantiated once per batch
# rather than once per source (with the precompiled headers, a cold build
# parses a fifth of the lines it did). A touched source recompiles its whole
# batch, so batches stay small: 8 sources, 4 for test programs.
option(ORBILO_UNITY_BUILD "Compile each target's sources in batches (unity builds)" ON)
set(CMAKE_UNITY_BUILD ${ORBILO_UNITY_BUILD})
if(NOT DEFINED CMAKE_UNITY_BUILD_BATCH_SIZE)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
endif()
if(ORBILO_UNITY_BUILD)
  # In a batch every source is included, and GCC warns about a class that
  # uses a type of a file-local namespace as if it were in a header.
  add_compile_options($<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Wno-subobject-linkage>)
endif()

# orbilo_no_unity(source "why") keeps one source of this folder's targets out
# of the unity batches; the reason is for the reader.
function(orbilo_no_unity source why)
  # A file that moved would lose its exclusion without a word: say so.
  get_filename_component(_path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT EXISTS ${_path})
    message(FATAL_ERROR "orbilo_no_unity: ${source} does not exist (moved?); kept out for: ${why}")
  endif()
  set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# orbilo_unity_groups(target SIZE n SOURCES a.cpp ...): the sources in batches
# of n of their own, so that one target can batch tiny generated-like sources
# by the dozen and its hand-written sources by the few. The target's other
# sources are compiled alone. Called again, the next sources get batches of
# their own.
function(orbilo_unity_groups target)
  cmake_parse_arguments(U "" "SIZE" "SOURCES" ${ARGN})
  get_target_property(next ${target} ORBILO_UNITY_NEXT_GROUP)
  if(NOT next)
    set(next 0)
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
  set(count 0)
  foreach(source IN LISTS U_SOURCES)
    get_source_file_property(skip ${source} SKIP_UNITY_BUILD_INCLUSION)
    if(skip)
      continue()
    endif()
    set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${target}_${next})
    math(EXPR count "${count} + 1")
    if(count EQUAL U_SIZE)
      set(count 0)
      math(EXPR next "${next} + 1")
    endif()
  endforeach()
  if(NOT count EQUAL 0)
    math(EXPR next "${next} + 1")
  endif()
  set_target_properties(${target} PROPERTIES ORBILO_UNITY_NEXT_GROUP ${next})
endfunction()

# mold links several times faster than GNU ld (Debian packages it; see
# scripts/install-deps), lld where mold is missing.
find_program(ORBILO_MOLD mold)
find_program(ORBILO_LLD ld.lld)
if(ORBILO_MOLD)
  add_link_options(-fuse-ld=mold)
elseif(ORBILO_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# A program loads the shared libraries it links at run time: a changed
# library needs no relinking of every test program that uses it.
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)

# Line tables only (-g1) for the whole build: stack traces, failure locations
# and profiles keep their file and line, and a cold build compiles about a
# tenth faster than with full debug information (types and variables, which
# -O2 code shows poorly anyway). ORBILO_FULL_DEBUG_INFO=ON for a debugger
# session. The sanitizer builds set their own flags (Sanitizers.cmake).
option(ORBILO_FULL_DEBUG_INFO "Full debug information in RelWithDebInfo builds" OFF)
if(NOT ORBILO_FULL_DEBUG_INFO)
  foreach(_lang C CXX)
    set(CMAKE_${_lang}_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")
  endforeach()
endif()

# orbilo_line_tables_only(target): test programs and benchmarks keep line
# tables (exact stack traces and failure locations) but not the full debug
# information of the libraries, which is slow to produce at -O2.
function(orbilo_line_tables_only target)
  if(CMAKE_BUILD_TYPE MATCHES "RelWithDebInfo|Debug")
    target_compile_options(${target} PRIVATE -g1)
  endif()
endfunction()

# The flags of test code (test programs and the precompiled headers they
# use): line tables only, and -O1 where the build optimizes. A test source
# instantiates GoogleTest's and GoogleMock's templates by the hundred, and
# optimizing them at -O2 costs a third more time for no faster tests; the
# code under test keeps the build's own level.
set(ORBILO_TEST_CODE_OPTIONS "")
if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
  set(ORBILO_TEST_CODE_OPTIONS -O1 -g1)
elseif(CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(ORBILO_TEST_CODE_OPTIONS -g1)
endif()
