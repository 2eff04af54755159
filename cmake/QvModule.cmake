# qv_add_module(<target> OUTPUT_NAME <name> VERSION_SCRIPT <file> SOURCES <src>... [LINK <lib>...])
#
# Every shared library of the system is built the same way: hidden visibility, inline functions
# hidden, symbols bound inside the module (-Bsymbolic), and a version script that lists only the
# module's contract. The library lands in the Bin folder as lib<name>.so.
#
# Every module also carries its version resource, the ELF section ".qvversion" (read from the
# file without loading it, framework/files/module_version.h): a text of lines
#   QVVERSION 1
#   FILEVERSION=<a.b.c.d>  PRODUCTVERSION=<a.b.c.d>  FILETYPE=2 (a library)
#   \VarFileInfo\Translation=<language><code page>, four lower-case hexadecimal digits each
#   \StringFileInfo\<language><code page>\<name>=<value>   one line per string value
# ending with a zero byte, made from the project's version.
function(_qv_version_source out_file module_name)
  # Optional: FILETYPE <n> (2 a library, the default; 1 a program) and ORIGINAL <file name>.
  cmake_parse_arguments(V "" "FILETYPE;ORIGINAL" "" ${ARGN})
  if(NOT V_FILETYPE)
    set(V_FILETYPE 2)
  endif()
  if(NOT V_ORIGINAL)
    set(V_ORIGINAL "lib${module_name}.so")
  endif()
  set(_v "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
  set(_block "\\\\StringFileInfo\\\\080403a8\\\\")
  set(_text "QVVERSION 1\\n")
  string(APPEND _text "FILEVERSION=${_v}\\nPRODUCTVERSION=${_v}\\nFILETYPE=${V_FILETYPE}\\n")
  string(APPEND _text "\\\\VarFileInfo\\\\Translation=080403a8\\n")
  foreach(_pair "CompanyName=ZRT" "FileDescription=${module_name}" "FileVersion=${_v}"
                "InternalName=${module_name}" "OriginalFilename=${V_ORIGINAL}"
                "ProductName=${PROJECT_NAME}" "ProductVersion=${_v}")
    string(APPEND _text "${_block}${_pair}\\n")
  endforeach()
  file(CONFIGURE OUTPUT ${out_file} CONTENT
    "/* The version resource of ${V_ORIGINAL} (made by qv_add_module). */\n\
__attribute__((section(\".qvversion\"), used)) static const char qv_version_resource[] =\n\
    \"${_text}\";\n" @ONLY)
endfunction()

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
    set(_module_name ${M_OUTPUT_NAME})
  else()
    set(_module_name ${target})
  endif()
  set(_version_source ${CMAKE_CURRENT_BINARY_DIR}/${target}_qvversion.c)
  _qv_version_source(${_version_source} ${_module_name})
  target_sources(${target} PRIVATE ${_version_source})
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic -Wl,--version-script=${_script})
  if(M_LINK)
    target_link_libraries(${target} PRIVATE ${M_LINK})
  endif()
endfunction()

# qv_add_program_version(<target>): the program's version resource, the same ".qvversion" section
# as a module's, with FILETYPE=1 and the program's file name.
function(qv_add_program_version target)
  set(_version_source ${CMAKE_CURRENT_BINARY_DIR}/${target}_qvversion.c)
  _qv_version_source(${_version_source} ${target} FILETYPE 1 ORIGINAL ${target})
  target_sources(${target} PRIVATE ${_version_source})
endfunction()
