# Precompiled headers shared between targets. Without them every source of
# the program parses the same Qt and standard headers again, over half of its
# compile time, and every test program compiled the tests' header anew.
#
# GCC takes a header precompiled for one target in another that compiles with
# the same options and the same definitions of the macros the header reads;
# clang rejects it on any differing definition, so there the libraries keep
# to their own sources and each test program compiles its own.

# Every target defined in dir and the folders below it.
function(tarvelo_targets_in dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    tarvelo_targets_in(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Every target of the folders added from the top that lie below prefix.
function(tarvelo_targets_below prefix out)
  set(targets "")
  get_property(subdirs DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    if(sub STREQUAL prefix OR sub MATCHES "^${prefix}/")
      tarvelo_targets_in(${sub} below)
      list(APPEND targets ${below})
    endif()
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Whether target compiles with the usage requirements of dep: dep among its
# own links or the public links of those, at any depth.
function(tarvelo_uses target dep out)
  set(${out} FALSE PARENT_SCOPE)
  get_target_property(todo ${target} LINK_LIBRARIES)
  set(seen "")
  while(todo)
    list(POP_FRONT todo t)
    if(NOT TARGET "${t}" OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(aliased ${t} ALIASED_TARGET)
    if(aliased)
      set(t ${aliased})
    endif()
    if(t STREQUAL dep)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    get_target_property(libs ${t} INTERFACE_LINK_LIBRARIES)
    if(libs)
      list(APPEND todo ${libs})
    endif()
  endwhile()
endfunction()

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  return()
endif()

# The program's libraries and executables: QtCore and the standard library,
# which every one of them uses, the database layer too. Widgets stay out, so
# that a library below the windows does not get them without asking.
set(_core_pch
  <QCoreApplication>
  <QDate>
  <QDateTime>
  <QDir>
  <QFile>
  <QFileInfo>
  <QHash>
  <QObject>
  <QPointer>
  <QString>
  <QStringList>
  <QVariant>
  <algorithm>
  <cmath>
  <functional>
  <memory>
  <optional>
  <string>
  <utility>
  <vector>
)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/tarvelo_pch.cpp CONTENT "// Carries the program's precompiled header.\n")
add_library(tarvelo_pch OBJECT ${CMAKE_BINARY_DIR}/tarvelo_pch.cpp)
target_link_libraries(tarvelo_pch PRIVATE Qt6::Core)
set_target_properties(tarvelo_pch PROPERTIES AUTOMOC OFF)
target_precompile_headers(tarvelo_pch PRIVATE ${_core_pch})

# The windows' libraries (every library that may include a window's header:
# those the layer check does not hold below the windows) parse the widgets'
# headers in nearly every source, a third of its compile time: they take a
# header with those as well. Without the layer check's list (no tests) every
# library keeps to the first.
set(_below_windows "")
if(TARVELO_BUILD_TESTS)
  get_directory_property(_below_windows DIRECTORY ${CMAKE_SOURCE_DIR}/tests/layers DEFINITION TARVELO_BELOW_WINDOWS)
endif()
if(_below_windows)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/tarvelo_widgets_pch.cpp
       CONTENT "// Carries the windows' precompiled header.\n")
  add_library(tarvelo_widgets_pch OBJECT ${CMAKE_BINARY_DIR}/tarvelo_widgets_pch.cpp)
  target_link_libraries(tarvelo_widgets_pch PRIVATE Qt6::Widgets)
  set_target_properties(tarvelo_widgets_pch PROPERTIES AUTOMOC OFF)
  target_precompile_headers(tarvelo_widgets_pch PRIVATE
    ${_core_pch}
    <QAction>
    <QApplication>
    <QCloseEvent>
    <QDialog>
    <QElapsedTimer>
    <QEvent>
    <QGroupBox>
    <QKeyEvent>
    <QLabel>
    <QLineEdit>
    <QMenu>
    <QPainter>
    <QPixmap>
    <QPushButton>
    <QScreen>
    <QSet>
    <QTimer>
    <QTreeView>
    <QWidget>
  )
endif()

tarvelo_targets_below(${CMAKE_SOURCE_DIR}/src _src_targets)
foreach(t IN LISTS _src_targets)
  get_target_property(type ${t} TYPE)
  if(type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
    tarvelo_uses(${t} Qt6::Core uses_core)
    tarvelo_uses(${t} Qt6::Widgets uses_widgets)
    if(_below_windows AND uses_widgets AND NOT t IN_LIST _below_windows)
      target_precompile_headers(${t} REUSE_FROM tarvelo_widgets_pch)
    elseif(uses_core)
      target_precompile_headers(${t} REUSE_FROM tarvelo_pch)
    endif()
  endif()
endforeach()

# The tests' header (tests/CMakeLists.txt), compiled once for every test
# program and the test libraries.
if(TARGET tarvelo_testpch)
  tarvelo_targets_below(${CMAKE_SOURCE_DIR}/tests _test_targets)
  foreach(t IN LISTS _test_targets)
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
      tarvelo_uses(${t} tarvelo_testsupport uses_support)
      if(uses_support OR t STREQUAL tarvelo_testsupport)
        target_precompile_headers(${t} REUSE_FROM tarvelo_testpch)
      endif()
    endif()
  endforeach()
endif()
