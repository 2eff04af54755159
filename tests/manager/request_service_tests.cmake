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

# The conversion plug-in double (plugins/conversion_double/), whole and without
# RespondConversion; the tests copy it into a temporary installation's Plugin folder.
foreach(_variant whole request_only)
  qv_add_module(qv_test_conversion_${_variant}
    OUTPUT_NAME ConvDouble_${_variant}
    VERSION_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/plugins/conversion_double/conversion_double.map
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/plugins/conversion_double/conversion_double.cpp)
  set_target_properties(qv_test_conversion_${_variant} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/modules/conversion_${_variant})
endforeach()
target_compile_definitions(qv_test_conversion_request_only PRIVATE
                           CONVERSION_DOUBLE_REQUEST_ONLY)
# The pass-through plug-in that holds requests at a gate (plugins/held_plugin/), which the
# operator tests download from the simulated bank and install: libQVTestPlugin.so.
qv_add_module(qv_test_held_plugin
  OUTPUT_NAME QVTestPlugin
  VERSION_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/plugins/conversion_double/conversion_double.map
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/plugins/held_plugin/held_plugin.cpp)
set_target_properties(qv_test_held_plugin PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/modules/held_plugin)
if(TARGET manager_plugins_tests)
  add_dependencies(manager_plugins_tests qv_test_conversion_whole qv_test_conversion_request_only
                   qv_test_held_plugin)
endif()

# The client process of the connection tests (service/load_client/): many connections at once,
# or idle, partial and slow ones held for a test.
add_executable(manager_load_client ${CMAKE_CURRENT_SOURCE_DIR}/service/load_client/load_client.cpp
                                   ${CMAKE_CURRENT_SOURCE_DIR}/service/load_client/hold_mode.cpp
                                   ${CMAKE_CURRENT_SOURCE_DIR}/service/load_client/drip_mode.cpp)
find_package(OpenSSL REQUIRED)
target_link_libraries(manager_load_client PRIVATE OpenSSL::SSL Threads::Threads)
target_include_directories(manager_load_client PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
set_target_properties(manager_load_client PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
if(TARGET manager_hostile_tests)
  add_dependencies(manager_hostile_tests manager_load_client)
  # The wave of handshakes is measured by the allocator's live bytes.
  target_link_libraries(manager_hostile_tests PRIVATE bomb_test_support)
endif()
if(TARGET manager_service_tests)
  add_dependencies(manager_service_tests manager_load_client)
  # The request bounds are checked with bombs against the process's peak memory.
  target_link_libraries(manager_service_tests PRIVATE bomb_test_support)
endif()
# The two programs whose tests hold thousands of connections run longest of all (ctest starts them
# first: QV_TEST_COSTS); on two busy cores they take more than half the test command's default
# bound, so they have a bound of their own.
foreach(_long manager_service_tests manager_hostile_tests)
  if(TEST ${_long})
    set_tests_properties(${_long} PROPERTIES TIMEOUT 900)
  endif()
endforeach()
