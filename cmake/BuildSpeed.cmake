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
  add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endif()

# orbilo_no_unity(source "why") keeps one source of this folder's targets out
# of the unity batches; the reason is for the reader.
function(orbilo_no_unity source why)
  set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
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

# orbilo_line_tables_only(target): test programs and benchmarks keep line
# tables (exact stack traces and failure locations) but not the full debug
# information of the libraries, which is slow to produce at -O2.
function(orbilo_line_tables_only target)
  if(CMAKE_BUILD_TYPE MATCHES "RelWithDebInfo|Debug")
    target_compile_options(${target} PRIVATE -g1)
  endif()
endfunction()
