# qv_add_floors_test(<test name> TREE <tree> FLOORS <bottom>... [EXCEPTIONS <folder/file>...]):
# a test that every include line of the tree (a folder of the project's root such as
# "manager/core", included as "<tree>/<folder>/<file>.h") reaches only its own folder or a folder
# listed below it in FLOORS (cmake/floors_check.cmake). EXCEPTIONS names the files allowed to
# include any floor.
function(qv_add_floors_test name)
  cmake_parse_arguments(F "" "TREE" "FLOORS;EXCEPTIONS" ${ARGN})
  if(NOT F_TREE OR NOT F_FLOORS)
    message(FATAL_ERROR "qv_add_floors_test(${name}): TREE and FLOORS are required")
  endif()
  # Commas keep each list one argument on the test's command line.
  list(JOIN F_FLOORS "," _floors)
  list(JOIN F_EXCEPTIONS "," _exceptions)
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR}/${F_TREE} -DPREFIX=${F_TREE}
                   -DFLOORS=${_floors} -DEXCEPTIONS=${_exceptions}
                   -P ${PROJECT_SOURCE_DIR}/cmake/floors_check.cmake)
endfunction()
