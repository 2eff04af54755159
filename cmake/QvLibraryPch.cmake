# The libraries' precompiled header. Most of our sources are small and include a handful of
# standard headers that take longer to parse than the source itself to compile: every C++ library
# of the tree reuses one precompiled header of the standard headers most of them include, made
# once by a small library built with the same flags. A source still includes what it uses: the
# header only makes those includes cheap.
#
# Clang refuses a precompiled header made with another symbol visibility or other sanitizer
# options, so there is one per visibility, and a library built with options of its own (a test
# stand-in without the function-type check) parses its headers itself.
set(_qv_lib_pch_headers
    <algorithm> <array> <atomic> <chrono> <cstdint> <cstring> <functional> <map> <memory>
    <mutex> <optional> <string> <string_view> <utility> <vector>)
# A library with a C source (a module's version section) takes the header for C as well.
set(_qv_lib_pch_c_headers <stdint.h> <string.h>)
list(TRANSFORM _qv_lib_pch_headers REPLACE "<(.+)>" "$<$<COMPILE_LANGUAGE:CXX>:<\\1$<ANGLE-R>>")
list(TRANSFORM _qv_lib_pch_c_headers REPLACE "<(.+)>" "$<$<COMPILE_LANGUAGE:C>:<\\1$<ANGLE-R>>")

foreach(_visibility hidden default)
  add_library(qv_lib_pch_${_visibility} STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/pch_library.cpp
                                               ${PROJECT_SOURCE_DIR}/cmake/pch/pch_library.c)
  set_target_properties(qv_lib_pch_${_visibility} PROPERTIES
    CXX_VISIBILITY_PRESET ${_visibility}
    C_VISIBILITY_PRESET ${_visibility}
    VISIBILITY_INLINES_HIDDEN ON
    ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/pch)
  target_precompile_headers(qv_lib_pch_${_visibility} PRIVATE ${_qv_lib_pch_headers}
                                                          ${_qv_lib_pch_c_headers})
endforeach()

# Whether the target is a library of C++ sources that may share the header.
function(_qv_takes_library_pch target result)
  set(${result} FALSE PARENT_SCOPE)
  get_target_property(_type ${target} TYPE)
  if(NOT _type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$" OR target MATCHES "^qv_lib_pch_")
    return()
  endif()
  get_target_property(_own ${target} PRECOMPILE_HEADERS)
  get_target_property(_reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  get_target_property(_options ${target} COMPILE_OPTIONS)
  if(_own OR _reused OR "${_options}" MATCHES "-fno-sanitize=")
    return()
  endif()
  get_target_property(_sources ${target} SOURCES)
  if("${_sources}" MATCHES "\\.cpp(;|$)")
    set(${result} TRUE PARENT_SCOPE)
  endif()
endfunction()

# qv_use_library_pch(<folder>): every library below the folder reuses the header of its
# visibility. Called once at the end of the top-level list file, when all targets exist.
function(qv_use_library_pch folder)
  get_property(_targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_target IN LISTS _targets)
    _qv_takes_library_pch(${_target} _takes)
    if(_takes)
      get_target_property(_visibility ${_target} CXX_VISIBILITY_PRESET)
      if(NOT _visibility STREQUAL "hidden")
        set(_visibility default)
      endif()
      target_precompile_headers(${_target} REUSE_FROM qv_lib_pch_${_visibility})
    endif()
  endforeach()
  get_property(_folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _folders)
    qv_use_library_pch(${_sub})
  endforeach()
endfunction()
