# Precompiled headers for the header sets that every source of a kind parses:
# GoogleTest and GoogleMock for the test programs, Qt for the desktop side,
# Boost and libxml2 for the phone library. Each set is compiled once, by a
# small host target, and the targets that use it take it from there
# (REUSE_FROM). GCC accepts a precompiled header only where the compile flags
# match, so every user compiles as position-independent code, as the hosts
# do; -Winvalid-pch reports any mismatch.
option(ORBILO_PRECOMPILED_HEADERS "Use precompiled headers" ON)

set(_orbilo_std_headers
  <algorithm> <atomic> <chrono> <cstdint> <cstring> <functional> <map> <memory>
  <mutex> <optional> <set> <string> <thread> <utility> <vector>)
set(_orbilo_gtest_headers <gtest/gtest.h> <gmock/gmock.h>)
set(_orbilo_qt_core_headers
  <QByteArray> <QDateTime> <QDir> <QFile> <QHash> <QList> <QMap> <QObject>
  <QString> <QStringList> <QVariant>)
set(_orbilo_qt_widgets_headers <QApplication> <QWidget>)

# The header sets, by host name: libraries (phone, qt, widgets) and test
# programs (tests, qt_tests, widgets_tests).
function(_orbilo_pch_host kind out)
  set(host orbilo_pch_${kind})
  set(${out} ${host} PARENT_SCOPE)
  if(TARGET ${host})
    return()
  endif()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/orbilo_pch_host.cpp
    CONTENT "// Compiles a precompiled header, nothing else.\n")
  add_library(${host} OBJECT ${CMAKE_BINARY_DIR}/orbilo_pch_host.cpp)
  set_target_properties(${host} PROPERTIES POSITION_INDEPENDENT_CODE ON UNITY_BUILD OFF)
  set(headers ${_orbilo_std_headers})
  if(kind STREQUAL "phone")
    find_package(Boost REQUIRED)
    find_package(LibXml2 REQUIRED)
    target_link_libraries(${host} PRIVATE Boost::headers LibXml2::LibXml2)
    list(APPEND headers <boost/shared_ptr.hpp> <boost/make_shared.hpp> <boost/function.hpp>
      <libxml/parser.h>)
  endif()
  if(kind MATCHES "tests$")
    # Compiled as the test programs are, whose flags it must match.
    target_compile_options(${host} PRIVATE ${ORBILO_TEST_CODE_OPTIONS})
    target_link_libraries(${host} PRIVATE GTest::gtest GTest::gmock)
    list(APPEND headers ${_orbilo_gtest_headers})
  endif()
  if(kind MATCHES "^(qt|qt_tests|widgets|widgets_tests)$")
    find_package(Qt6 REQUIRED COMPONENTS Core)
    target_link_libraries(${host} PRIVATE Qt6::Core)
    list(APPEND headers ${_orbilo_qt_core_headers})
  endif()
  if(kind MATCHES "^widgets")
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    target_link_libraries(${host} PRIVATE Qt6::Widgets)
    list(APPEND headers ${_orbilo_qt_widgets_headers})
  endif()
  target_precompile_headers(${host} PRIVATE ${headers})
endfunction()

# Whether target reaches lib through its link libraries, directly or not.
function(_orbilo_reaches target lib out)
  set(queue ${target})
  set(seen)
  while(queue)
    list(POP_FRONT queue item)
    if(item STREQUAL lib)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${item} OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    set(links)
    if(item STREQUAL target)
      get_target_property(links ${item} LINK_LIBRARIES)
    endif()
    get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interface)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(link AND NOT link MATCHES "^\\$<|-NOTFOUND$")
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# orbilo_precompile(target kind): target takes the precompiled headers of
# kind (phone, qt or widgets for a library; tests for a test program, which gets the
# Qt sets as well when it links Qt).
function(orbilo_precompile target kind)
  if(NOT ORBILO_PRECOMPILED_HEADERS)
    return()
  endif()
  if(kind STREQUAL "tests")
    _orbilo_reaches(${target} Qt6::Widgets widgets)
    _orbilo_reaches(${target} Qt6::Core core)
    # A program with the QCoreApplication main shows no widgets, whatever its
    # libraries link: the Qt Core set serves it, and a sanitizer build whose
    # only programs that reach Qt Widgets are such needs no Widgets set.
    get_target_property(main ${target} ORBILO_TEST_MAIN)
    if(widgets AND NOT main STREQUAL "core")
      set(kind widgets_tests)
    elseif(core)
      set(kind qt_tests)
    endif()
  endif()
  _orbilo_pch_host(${kind} host)
  target_compile_options(${target} PRIVATE -fPIC)
  if(kind MATCHES "tests$")
    # Test code, as its host is (a test program has these options already).
    target_compile_options(${target} PRIVATE ${ORBILO_TEST_CODE_OPTIONS})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${host})
endfunction()

# orbilo_precompile_later(target kind): the same, once the folder that
# defines target has named all its link libraries.
function(orbilo_precompile_later target kind)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL orbilo_precompile [[${target}]] [[${kind}]])")
endfunction()
