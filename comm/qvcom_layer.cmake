# qvcom_add_layer(<target> SOURCES <source>... LINK <lib>...): one layer of QVCom as a static
# library, hidden like the module it goes into. Its code includes its own headers from the
# project's root ("comm/<layer>/<name>.h"), and joins the module through qvcom_layers.
function(qvcom_add_layer target)
  cmake_parse_arguments(L "" "" "SOURCES;LINK" ${ARGN})
  add_library(${target} STATIC ${L_SOURCES})
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${L_LINK})
  target_link_libraries(qvcom_layers INTERFACE ${target})
endfunction()
