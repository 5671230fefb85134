# Where an installation puts Orbilo below its prefix. The programs find
# their parts by the same folders at run time (OBLLayout, compiled with
# them), so they are fixed relative paths: an installation works under any
# prefix, and from a staging folder (DESTDIR).
#
#   bin/                          orbilo
#   lib/<multiarch>/orbilo/       the libraries, OBLMonitor, PlugIns/
#   share/orbilo/                 Info.json, Help pages, Conduo's bundle
set(ORBILO_INSTALL_BINDIR bin)
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(ORBILO_INSTALL_PKGLIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/orbilo)
else()
  set(ORBILO_INSTALL_PKGLIBDIR lib/orbilo)
endif()
set(ORBILO_INSTALL_PKGDATADIR share/orbilo)

# orbilo_install_rpath(target destination): the installed target finds
# Orbilo's libraries relative to itself ($ORIGIN), wherever the prefix is.
function(orbilo_install_rpath target destination)
  file(RELATIVE_PATH _up /${destination} /${ORBILO_INSTALL_PKGLIBDIR})
  string(REGEX REPLACE "/$" "" _up "${_up}")
  if(_up STREQUAL "")
    set(_rpath "$ORIGIN")
  else()
    set(_rpath "$ORIGIN/${_up}")
  endif()
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "${_rpath}")
endfunction()

# orbilo_shared_closure(out target...): the project's shared libraries the
# targets need at run time, through static and interface libraries alike
# (imported targets are the system's).
function(orbilo_shared_closure out)
  set(_seen "")
  set(_shared "")
  set(_stack ${ARGN})
  while(_stack)
    list(POP_FRONT _stack _target)
    if(NOT TARGET ${_target})
      continue()
    endif()
    get_target_property(_aliased ${_target} ALIASED_TARGET)
    if(_aliased)
      set(_target ${_aliased})
    endif()
    if(_target IN_LIST _seen)
      continue()
    endif()
    list(APPEND _seen ${_target})
    get_target_property(_imported ${_target} IMPORTED)
    if(_imported)
      continue()
    endif()
    get_target_property(_type ${_target} TYPE)
    if(_type STREQUAL "SHARED_LIBRARY" AND NOT _target IN_LIST ARGN)
      list(APPEND _shared ${_target})
    endif()
    set(_links "")
    if(NOT _type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(_direct ${_target} LINK_LIBRARIES)
      if(_direct)
        list(APPEND _links ${_direct})
      endif()
    endif()
    get_target_property(_interface ${_target} INTERFACE_LINK_LIBRARIES)
    if(_interface)
      list(APPEND _links ${_interface})
    endif()
    foreach(_link IN LISTS _links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _link "${_link}")
      # Other generator expressions and the markers of links made from
      # another folder ("::@...") name no target here.
      if(_link MATCHES "^\\$<|^::@")
        continue()
      endif()
      list(APPEND _stack ${_link})
    endforeach()
  endwhile()
  set(${out} ${_shared} PARENT_SCOPE)
endfunction()
