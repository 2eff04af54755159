# qv_add_module(<target> OUTPUT_NAME <name> VERSION_SCRIPT <file> SOURCES <src>... [LINK <lib>...])
#
# Every shared library of the system is built the same way: hidden visibility, inline functions
# hidden, symbols bound inside the module (-Bsymbolic), and a version script that lists only the
# module's contract. The library lands in the Bin folder as lib<name>.so.
function(qv_add_module target)
  cmake_parse_arguments(M "" "OUTPUT_NAME;VERSION_SCRIPT" "SOURCES;LINK" ${ARGN})
  if(NOT M_VERSION_SCRIPT)
    message(FATAL_ERROR "qv_add_module(${target}): VERSION_SCRIPT is required")
  endif()
  get_filename_component(_script ${M_VERSION_SCRIPT} ABSOLUTE)
  add_library(${target} SHARED ${M_SOURCES})
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${_script}
    INSTALL_RPATH "$ORIGIN")  # the modules of Bin find each other (libQVPlatform.so) there
  if(M_OUTPUT_NAME)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${M_OUTPUT_NAME})
  endif()
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic -Wl,--version-script=${_script})
  if(M_LINK)
    target_link_libraries(${target} PRIVATE ${M_LINK})
  endif()
endfunction()
