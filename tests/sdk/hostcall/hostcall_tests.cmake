# The host-call, dispatch and request-flow tests script the QVCom double in a temporary installation that also
# holds gdm and the crypto library (tests/framework/bindings/qvcom_test_environment.h), with the
# table-backed definitions and language layer of the framework's tests.
foreach(_tests sdk_hostcall_tests sdk_hostcall_concurrency_tests sdk_dispatch_tests sdk_flow_tests
               sdk_dispatch_concurrency_tests sdk_managers_tests sdk_legacy_api_tests)
  if(TARGET ${_tests})
    target_link_libraries(${_tests} PRIVATE qvcom_double_support)
    target_include_directories(${_tests} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../support
                                                 ${CMAKE_CURRENT_LIST_DIR}/../../framework)
  endif()
endforeach()

# The legacy C functions' tests run on the legacy bodies' fixture (tests/sdk/business/legacy/).
if(TARGET sdk_legacy_api_tests)
  target_include_directories(sdk_legacy_api_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/../business/legacy ${CMAKE_CURRENT_LIST_DIR})
endif()
