# The floors of one source tree (framework/, manager/core/, comm/, sdk/): each folder directly
# below the tree's root may include its own headers and those of the folders below it, never those
# above. Run as
#
#   cmake -DROOT=<source>/<tree> -DPREFIX=<tree> -DFLOORS=<bottom>,...,<top>
#         [-DEXCEPTIONS=<folder/file>,...] -P floors_check.cmake
#
# PREFIX is how the tree's includes begin ("manager/core" for "manager/core/sessions/x.h"). FLOORS
# lists the folders from the bottom. EXCEPTIONS names files (relative to ROOT) that may include
# any floor: a table that names what sits above it on purpose. It fails naming every include line
# that runs against the order, and every folder that has no floor yet (a new folder takes its
# place in the caller's list).
foreach(_required ROOT PREFIX FLOORS)
  if(NOT ${_required})
    message(FATAL_ERROR "${_required} must be given")
  endif()
endforeach()
if(NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "ROOT must name the tree's source folder")
endif()
string(REPLACE "," ";" FLOORS "${FLOORS}")
string(REPLACE "," ";" EXCEPTIONS "${EXCEPTIONS}")

set(_problems "")
file(GLOB _entries LIST_DIRECTORIES true RELATIVE "${ROOT}" "${ROOT}/*")
foreach(_entry IN LISTS _entries)
  if(IS_DIRECTORY "${ROOT}/${_entry}")
    list(FIND FLOORS "${_entry}" _rank)
    if(_rank EQUAL -1)
      string(APPEND _problems "${PREFIX}/${_entry}/: a folder without a floor\n")
    endif()
  endif()
endforeach()
foreach(_exception IN LISTS EXCEPTIONS)
  if(NOT EXISTS "${ROOT}/${_exception}")
    string(APPEND _problems "${PREFIX}/${_exception}: an exception that names no file\n")
  endif()
endforeach()

file(GLOB_RECURSE _files RELATIVE "${ROOT}" "${ROOT}/*.h" "${ROOT}/*.cpp")
list(SORT _files)
set(_lines_checked 0)
foreach(_file IN LISTS _files)
  if(NOT _file MATCHES "/")
    continue()  # a file at the root stands above every floor
  endif()
  string(REGEX REPLACE "/.*" "" _folder "${_file}")
  list(FIND FLOORS "${_folder}" _own)
  if(_own EQUAL -1)
    continue()  # reported above
  endif()
  list(FIND EXCEPTIONS "${_file}" _excepted)
  file(READ "${ROOT}/${_file}" _text)
  # One list element per line: the characters that would join or split CMake list elements
  # ("\" before the separator, unbalanced brackets, ";") are replaced first; include lines hold
  # none of them.
  string(REPLACE "\\" "/" _text "${_text}")
  string(REPLACE "[" "(" _text "${_text}")
  string(REPLACE "]" ")" _text "${_text}")
  string(REPLACE ";" "," _text "${_text}")
  string(REPLACE "\n" ";" _all_lines "${_text}")
  set(_number 0)
  foreach(_line IN LISTS _all_lines)
    math(EXPR _number "${_number} + 1")
    if(NOT _line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]${PREFIX}/([^/\">]+)/")
      continue()
    endif()
    math(EXPR _lines_checked "${_lines_checked} + 1")
    set(_target "${CMAKE_MATCH_1}")
    list(FIND FLOORS "${_target}" _rank)
    if(_rank EQUAL -1)
      string(STRIP "${_line}" _shown)
      string(APPEND _problems
             "${PREFIX}/${_file}:${_number}: ${_shown}: ${PREFIX}/${_target}/ has no floor\n")
    elseif(_rank GREATER _own AND _excepted EQUAL -1)
      string(STRIP "${_line}" _shown)
      string(APPEND _problems
             "${PREFIX}/${_file}:${_number}: ${_shown}: ${_folder}/ includes ${_target}/, "
             "a floor above it\n")
    endif()
  endforeach()
endforeach()

if(_lines_checked EQUAL 0)
  message(FATAL_ERROR "no ${PREFIX} include found under ${ROOT}: the check saw nothing")
endif()
if(_problems)
  list(JOIN FLOORS " < " _order)
  message(NOTICE "${_problems}")
  message(FATAL_ERROR "includes run against the floors of ${PREFIX}: ${_order}")
endif()
message(STATUS "${PREFIX} floors: ${_lines_checked} include lines follow the order")
