# The floors of the framework: each folder of framework/ may include its own headers and those of
# the folders below it, never those above. Run as
#
#   cmake -DFRAMEWORK_DIR=<source>/framework -P framework_floors.cmake
#
# It fails naming every include line that runs against the order, and every folder that has no
# floor yet (a new folder takes its place in the list below).
#
# The order, from the bottom: foundation types; file and folder routines; text utilities;
# configuration formats, registry reads and the store access; the log; the module bindings;
# resources and localisation; request packets; the Common helpers; system information.
set(FLOORS types files text config log bindings resources packets common system)

if(NOT FRAMEWORK_DIR OR NOT IS_DIRECTORY "${FRAMEWORK_DIR}")
  message(FATAL_ERROR "FRAMEWORK_DIR must name the framework's source folder")
endif()

set(_problems "")
file(GLOB _entries LIST_DIRECTORIES true RELATIVE "${FRAMEWORK_DIR}" "${FRAMEWORK_DIR}/*")
foreach(_entry IN LISTS _entries)
  if(IS_DIRECTORY "${FRAMEWORK_DIR}/${_entry}")
    list(FIND FLOORS "${_entry}" _rank)
    if(_rank EQUAL -1)
      string(APPEND _problems "framework/${_entry}/: a folder without a floor\n")
    endif()
  endif()
endforeach()

file(GLOB _files RELATIVE "${FRAMEWORK_DIR}" "${FRAMEWORK_DIR}/*/*.h" "${FRAMEWORK_DIR}/*/*.cpp")
list(SORT _files)
set(_lines_checked 0)
foreach(_file IN LISTS _files)
  string(REGEX REPLACE "/.*" "" _folder "${_file}")
  list(FIND FLOORS "${_folder}" _own)
  if(_own EQUAL -1)
    continue()  # reported above
  endif()
  file(READ "${FRAMEWORK_DIR}/${_file}" _text)
  # One list element per line: the characters that would join or split CMake list elements
  # ("\" before the separator, unbalanced brackets, ";") are replaced first; include lines of the
  # framework hold none of them.
  string(REPLACE "\\" "/" _text "${_text}")
  string(REPLACE "[" "(" _text "${_text}")
  string(REPLACE "]" ")" _text "${_text}")
  string(REPLACE ";" "," _text "${_text}")
  string(REPLACE "\n" ";" _all_lines "${_text}")
  set(_number 0)
  foreach(_line IN LISTS _all_lines)
    math(EXPR _number "${_number} + 1")
    if(NOT _line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]framework/([^/\">]+)/")
      continue()
    endif()
    math(EXPR _lines_checked "${_lines_checked} + 1")
    set(_target "${CMAKE_MATCH_1}")
    list(FIND FLOORS "${_target}" _rank)
    if(_rank EQUAL -1)
      string(STRIP "${_line}" _shown)
      string(APPEND _problems
             "framework/${_file}:${_number}: ${_shown}: framework/${_target}/ has no floor\n")
    elseif(_rank GREATER _own)
      string(STRIP "${_line}" _shown)
      string(APPEND _problems
             "framework/${_file}:${_number}: ${_shown}: ${_folder}/ includes ${_target}/, "
             "a floor above it\n")
    endif()
  endforeach()
endforeach()

if(_lines_checked EQUAL 0)
  message(FATAL_ERROR "no framework include found under ${FRAMEWORK_DIR}: the check saw nothing")
endif()
if(_problems)
  list(JOIN FLOORS " < " _order)
  message(NOTICE "${_problems}")
  message(FATAL_ERROR "includes run against the framework's floors: ${_order}")
endif()
message(STATUS "framework floors: ${_lines_checked} include lines follow the order")
