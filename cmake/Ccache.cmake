# Use ccache when it is installed. CCACHE_BASEDIR makes the cached paths
# relative, so a fresh clone in another folder reuses earlier builds. A
# compilation that uses a precompiled header is cached only with the
# pch_defines and time_macros sloppiness; the header's own compilation is
# cached too, so a fresh clone gets the same precompiled header back and the
# compilations that use it hit.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_C_COMPILER_LAUNCHER})
endif()
