# Tests of the manager's sessions and request services, one program per folder:
# tests/manager/<area>/*_test.cpp, with the doubles of tests/manager/support/ (included as
# "support/<name>.h").
file(GLOB _support_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
add_library(manager_test_support STATIC ${_support_sources})
target_include_directories(manager_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(manager_test_support PUBLIC manager_core platform_test_support GTest::gtest)

file(GLOB _areas LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
foreach(_dir IN LISTS _areas)
  file(GLOB _tests ${_dir}/*_test.cpp)
  get_filename_component(_area ${_dir} NAME)
  if(IS_DIRECTORY ${_dir} AND _tests AND NOT EXISTS ${_dir}/CMakeLists.txt
     AND NOT _area STREQUAL "support")
    qv_add_test_dir(manager_${_area} DIR ${_dir} LINK manager_test_support)
  endif()
endforeach()
