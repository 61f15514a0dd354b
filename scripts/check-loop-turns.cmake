# The nested-loop check, run by CTest (tests/layers):
#   -DSOURCE_DIR=<a folder holding src/>
# Every loop below the program's own goes through the turn functions of
# src/controls/Turn.cpp, which run each turn as a caller of its own and hold
# the user's input while a group is open. The check fails on anything in any
# other file of src/ that turns one: a call of exec(), processEvents() or
# sendPostedEvents() (a box's, dialog's, menu's or event loop's exec, also
# named as a member pointer, &QDialog::exec, or by name to
# QMetaObject::invokeMethod), the static boxes and getters of Qt's dialogs
# (QMessageBox::question, QFileDialog::getOpenFileName, ...), each running a
# modal loop of its own, and a QProgressDialog, whose modal setValue turns
# the loop. The boxes and getters count also through a name of the dialog's
# class (a type alias, a subclass, in any file) and with the class and its
# getter on two lines. Comments and string literals do not count; names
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
# Marks a method named to invokeMethod, in the code left of a file.
string(ASCII 5 named)

set(word "(exec|processEvents|sendPostedEvents)")

# Other names of the dialogs' classes: a type alias (using N = Q..., typedef
# Q... N) or a subclass, of the class or of another such name, in any file.
set(dialogs QMessageBox QInputDialog QFileDialog QColorDialog QFontDialog)
foreach(d IN LISTS dialogs)
  set(names_${d} ${d})
endforeach()
set(ws "[ \t\r\n]")
set(id "[A-Za-z_][A-Za-z0-9_]*")
set(texts "")
foreach(f IN LISTS files)
  file(READ "${SOURCE_DIR}/${f}" text)
  if(text MATCHES "(using|typedef|class|struct)${ws}")
    string(REPLACE "\\" "${bs}" text "${text}")
    string(REPLACE ";" "${semi}" text "${text}")
    string(REPLACE "[" "${open}" text "${text}")
    string(REPLACE "]" "${close}" text "${text}")
    list(APPEND texts "${text}")
  endif()
endforeach()
set(found TRUE)
while(found)
  set(found FALSE)
  set(all_names "")
  foreach(d IN LISTS dialogs)
    list(APPEND all_names ${names_${d}})
  endforeach()
  list(JOIN all_names "|" all_names)
  set(naming "")
  foreach(text IN LISTS texts)
    if(text MATCHES "(^|[^A-Za-z0-9_])(${all_names})([^A-Za-z0-9_]|$)")
      list(APPEND naming "${text}")
    endif()
  endforeach()
  foreach(d IN LISTS dialogs)
    list(JOIN names_${d} "|" known)
    set(alias_re "using${ws}+(${id})${ws}*=${ws}*(::${ws}*)?(${known})${ws}*${semi}")
    set(typedef_re "typedef${ws}+(::${ws}*)?(${known})${ws}+(${id})${ws}*${semi}")
    set(derived_re "(class|struct)${ws}+(${id})[^${semi}{()]*:[^${semi}{]*[^A-Za-z0-9_:](${known})${ws}*[{,]")
    foreach(text IN LISTS naming)
      set(new "")
      string(REGEX MATCHALL "${alias_re}" hits "${text}")
      foreach(h IN LISTS hits)
        string(REGEX MATCH "${alias_re}" h "${h}")
        list(APPEND new "${CMAKE_MATCH_1}")
      endforeach()
      string(REGEX MATCHALL "${typedef_re}" hits "${text}")
      foreach(h IN LISTS hits)
        string(REGEX MATCH "${typedef_re}" h "${h}")
        list(APPEND new "${CMAKE_MATCH_3}")
      endforeach()
      string(REGEX MATCHALL "${derived_re}" hits "${text}")
      foreach(h IN LISTS hits)
        string(REGEX MATCH "${derived_re}" h "${h}")
        list(APPEND new "${CMAKE_MATCH_2}")
      endforeach()
      foreach(n IN LISTS new)
        if(NOT n IN_LIST names_${d})
          list(APPEND names_${d} "${n}")
          set(found TRUE)
        endif()
      endforeach()
    endforeach()
  endforeach()
endwhile()
set(texts "")
set(naming "")
list(JOIN names_QMessageBox "|" box_names)
set(getter_names ${names_QInputDialog} ${names_QFileDialog})
list(JOIN getter_names "|" getter_names)
list(JOIN names_QColorDialog "|" color_names)
list(JOIN names_QFontDialog "|" font_names)
set(all_names ${names_QMessageBox} ${names_QInputDialog} ${names_QFileDialog} ${names_QColorDialog}
    ${names_QFontDialog})
list(JOIN all_names "|" all_names)

set(statics "((${box_names})[ \t]*::[ \t]*(question|information|warning|critical|about|aboutQt)")
string(APPEND statics "|(${getter_names})[ \t]*::[ \t]*get[A-Za-z]*")
string(APPEND statics "|(${color_names})[ \t]*::[ \t]*getColor|(${font_names})[ \t]*::[ \t]*getFont)")
set(statics_re "(^|[^A-Za-z0-9_])${statics}([^A-Za-z0-9_]|$)")
set(progress_re "(^|[^A-Za-z0-9_])QProgressDialog([^A-Za-z0-9_]|$)")
# A file that names none of these is passed over at once.
set(any_re "(^|[^A-Za-z0-9_])(${word}|invokeMethod|${all_names}|QProgressDialog)([^A-Za-z0-9_]|$)")
# A method named by its name, as QMetaObject::invokeMethod takes it.
set(by_name_re "^\"${word}(\\(\\))?\"$")
set(invoke_re "invokeMethod[ \t\r\n]*\\([^${semi}{}]*$")

set(tokens_re "//[^\n]*")
string(APPEND tokens_re "|/\\*([^*]|\\*+[^*/])*\\*+/")
# A raw string without a delimiter of its own: the only kind the tree has.
string(APPEND tokens_re "|R\"\\(([^)]|\\)+[^)\"])*\\)+\"")
string(APPEND tokens_re "|\"([^\"${bs}\n]|${bs}.)*\"")
string(APPEND tokens_re "|'([^'${bs}\n]|${bs}.)*'")
# A number, digit separators and all (10'000): no character literal. It
# starts where no name goes on, so u8'a' stays a prefix and its literal.
string(APPEND tokens_re "|[0-9]([0-9A-Za-z_.]|'[0-9A-Za-z_])*")
# Names and everything else, up to a literal, a number or an R that may open
# a raw string.
string(APPEND tokens_re "|([A-Za-z_][A-Za-z0-9_]*[A-QS-Za-z0-9_]|[A-QS-Za-z_]|[^/\"'A-Za-z0-9_])+|R|/")
# A call, also with its parenthesis on the next line, or a member named.
set(call_re "(^|[^A-Za-z0-9_])${word}[ \t\r]*(\\(|$)")
set(member_re "(::|\\.|->)[ \t]*${word}([^A-Za-z0-9_]|$)")

foreach(f IN LISTS files)
  if(f STREQUAL turn_file)
    continue()
  endif()
  file(READ "${SOURCE_DIR}/${f}" text)
  # Most files name none: the words anywhere pick out the rest.
  if(NOT text MATCHES "${any_re}")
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
      if(t MATCHES "${by_name_re}")
        # A loop's name given to invokeMethod: marked, so that its line
        # tells of the call.
        set(name "${CMAKE_MATCH_1}")
        if(code MATCHES "${invoke_re}")
          set(breaks "${named}${name}${named} ")
        endif()
      endif()
      string(APPEND code " ${breaks}")
    else()
      string(APPEND code "${t}")
    endif()
  endforeach()

  # A name qualified across lines: the breaks move behind the name, so that
  # the call stands on the line of its class and the lines keep their numbers.
  string(REGEX REPLACE "(${ws}*)::(${ws}*)(${id})" "::\\3\\1\\2" code "${code}")
  string(REPLACE "\n" ";" lines "${code}")
  set(n 0)
  foreach(line IN LISTS lines)
    math(EXPR n "${n} + 1")
    set(call "")
    if(line MATCHES "${call_re}" OR line MATCHES "${member_re}")
      string(REGEX MATCH "([A-Za-z0-9_]+(::|\\.|->))*${word}" call "${line}")
      set(call "${call}()")
    elseif(line MATCHES "${statics_re}")
      string(REGEX MATCH "${statics}" call "${line}")
      string(REGEX REPLACE "[ \t]" "" call "${call}")
      set(call "${call}()")
    elseif(line MATCHES "${named}${word}${named}")
      set(call "QMetaObject::invokeMethod(\"${CMAKE_MATCH_1}\")")
    elseif(line MATCHES "${progress_re}" AND NOT line MATCHES "^[ \t]*#")
      set(call "QProgressDialog (a modal one's setValue)")
    endif()
    if(call)
      list(APPEND faults "${f}:${n}: ${call} turns a loop of its own, outside ${turn_file}")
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
