# The nested-loop check, run by CTest (tests/layers):
#   -DSOURCE_DIR=<a folder holding src/>
# Every loop below the program's own goes through the turn functions of
# src/controls/Turn.cpp, which run each turn as a caller of its own and hold
# the user's input while a group is open. The check fails on a call of exec()
# or processEvents() in any other file of src/: a box's, dialog's, menu's or
# event loop's exec, QCoreApplication::processEvents, or one named as a member
# pointer (&QDialog::exec). Comments and string literals do not count; names
# that only contain the word (sqlite3_exec, execute, executeWork) neither.
cmake_minimum_required(VERSION 3.25)

get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
set(turn_file src/controls/Turn.cpp)
set(faults "")
if(NOT EXISTS "${SOURCE_DIR}/${turn_file}")
  list(APPEND faults "${turn_file} is missing: the turn functions live there")
endif()
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.hpp" "${SOURCE_DIR}/src/*.cc")
list(SORT files)
if(NOT files)
  message(FATAL_ERROR "No C++ file under ${SOURCE_DIR}/src: nothing to check.")
endif()

# Characters a CMake list takes for its own, swapped out while a file's text
# is cut into tokens.
string(ASCII 1 semi)
string(ASCII 2 open)
string(ASCII 3 close)
string(ASCII 4 bs)

set(word "(exec|processEvents)")
set(tokens_re "//[^\n]*")
string(APPEND tokens_re "|/\\*([^*]|\\*+[^*/])*\\*+/")
# A raw string without a delimiter of its own: the only kind the tree has.
string(APPEND tokens_re "|R\"\\(([^)]|\\)+[^)\"])*\\)+\"")
string(APPEND tokens_re "|\"([^\"${bs}\n]|${bs}.)*\"")
string(APPEND tokens_re "|'([^'${bs}\n]|${bs}.)*'")
string(APPEND tokens_re "|[^/\"'R]+|R|/")
# A call, also with its parenthesis on the next line, or a member named.
set(call_re "(^|[^A-Za-z0-9_])${word}[ \t\r]*(\\(|$)")
set(member_re "(::|\\.|->)[ \t]*${word}([^A-Za-z0-9_]|$)")

foreach(f IN LISTS files)
  if(f STREQUAL turn_file)
    continue()
  endif()
  file(READ "${SOURCE_DIR}/${f}" text)
  # Most files never name either: the word anywhere picks out the rest.
  if(NOT text MATCHES "(^|[^A-Za-z0-9_])${word}([^A-Za-z0-9_]|$)")
    continue()
  endif()
  string(REPLACE "\\" "${bs}" text "${text}")
  string(REPLACE ";" "${semi}" text "${text}")
  string(REPLACE "[" "${open}" text "${text}")
  string(REPLACE "]" "${close}" text "${text}")

  # The code without its comments and literals; each of those leaves its
  # line breaks behind, so the lines keep their numbers.
  string(REGEX MATCHALL "${tokens_re}" tokens "${text}")
  set(code "")
  foreach(t IN LISTS tokens)
    if(t MATCHES "^(//|/\\*|R\"|\"|')")
      string(REGEX REPLACE "[^\n]" "" breaks "${t}")
      string(APPEND code " ${breaks}")
    else()
      string(APPEND code "${t}")
    endif()
  endforeach()

  string(REPLACE "\n" ";" lines "${code}")
  set(n 0)
  foreach(line IN LISTS lines)
    math(EXPR n "${n} + 1")
    if(line MATCHES "${call_re}" OR line MATCHES "${member_re}")
      string(REGEX MATCH "([A-Za-z0-9_]+(::|\\.|->))*${word}" call "${line}")
      string(REPLACE "${bs}" "\\" call "${call}")
      list(APPEND faults "${f}:${n}: ${call}() turns a loop of its own, outside ${turn_file}")
    endif()
  endforeach()
endforeach()

if(faults)
  list(LENGTH faults n)
  foreach(fault IN LISTS faults)
    message(STATUS "${fault}")
  endforeach()
  message(FATAL_ERROR "The nested loops have ${n} fault(s).")
endif()
list(LENGTH files n)
message(STATUS "Every nested loop of the ${n} files turns through ${turn_file}.")
