# ORBILO_SANITIZE=address  -> AddressSanitizer + UndefinedBehaviorSanitizer
# ORBILO_SANITIZE=thread   -> ThreadSanitizer
set(ORBILO_SANITIZE "" CACHE STRING "Sanitizer build: empty, 'address' or 'thread'")
set_property(CACHE ORBILO_SANITIZE PROPERTY STRINGS "" address thread)

if(ORBILO_SANITIZE STREQUAL "address")
  set(_orbilo_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
elseif(ORBILO_SANITIZE STREQUAL "thread")
  set(_orbilo_san -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT ORBILO_SANITIZE STREQUAL "")
  message(FATAL_ERROR "ORBILO_SANITIZE must be empty, 'address' or 'thread'")
endif()
if(_orbilo_san)
  # Sanitized programs are for finding faults, not for speed: -Og with line
  # tables only compiles a third faster than -O1 (the sanitizers' checks make
  # every function large, and -Og skips the passes that cost most on them)
  # and still gives exact stack traces. Test code gets the same flags.
  foreach(_lang C CXX)
    set(CMAKE_${_lang}_FLAGS_RELWITHDEBINFO "-Og -g1 -DNDEBUG")
  endforeach()
  set(ORBILO_TEST_CODE_OPTIONS "")
  add_compile_options(${_orbilo_san})
  add_link_options(${_orbilo_san})
endif()

# A sanitizer build compiles only the test programs that run under it: those
# of a folder whose CMakeLists lists the sanitizer in
# ORBILO_TESTS_UNDER_SANITIZERS (the phone library and its platform stand-in
# list both). The target orbilo_sanitized_tests builds them and what they
# need; scripts/test builds and runs nothing else there.
if(_orbilo_san)
  add_custom_target(orbilo_sanitized_tests)
endif()
function(orbilo_sanitizer_membership target)
  if(NOT _orbilo_san)
    return()
  endif()
  if(ORBILO_SANITIZE IN_LIST ORBILO_TESTS_UNDER_SANITIZERS)
    add_dependencies(orbilo_sanitized_tests ${target})
  else()
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()

# A test program labelled "asan" or "tsan" runs under that sanitizer whatever
# its folder lists (the desktop's threading-heavy tests join the TSan build
# this way, one program at a time).
function(orbilo_sanitizer_labels target labels)
  if(NOT _orbilo_san)
    return()
  endif()
  if((ORBILO_SANITIZE STREQUAL "thread" AND "tsan" IN_LIST labels)
     OR (ORBILO_SANITIZE STREQUAL "address" AND "asan" IN_LIST labels))
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL OFF)
    add_dependencies(orbilo_sanitized_tests ${target})
  endif()
endfunction()
