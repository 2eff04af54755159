# The C interface's tests: a program written in C (qvsdk_c_interface_test.c) that loads
# libQVSDK.so (the variant with a test manager) by its path from a temporary installation of the built gdm and QVCrypt, the QVBase
# and QVCom doubles, the resource databases and a resource.fld with the test request definitions.
set(_qv_iface_dir ${CMAKE_CURRENT_LIST_DIR})
set(_qv_iface_out ${CMAKE_BINARY_DIR}/tests/sdk_interface)
file(MAKE_DIRECTORY ${_qv_iface_out})

set(_qv_iface_fld ${_qv_iface_out}/resource.fld)
qv_request_definitions_file(${_qv_iface_fld} ${_qv_iface_dir}/fixtures/sfreqdef.tsv
                            "Building the C interface tests' resource.fld")
add_custom_target(sdk_interface_test_data DEPENDS ${_qv_iface_fld})

# The module with one more manager, "QvTestEcho" (test_echo_business.cpp).
qv_add_qvsdk_module(qv_test_qvsdk_echo
  OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/modules/qvsdk_echo
  SOURCES ${_qv_iface_dir}/test_echo_business.cpp)

add_executable(sdk_interface_c_test ${_qv_iface_dir}/qvsdk_c_interface_test.c)
set_target_properties(sdk_interface_c_test PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
target_link_libraries(sdk_interface_c_test PRIVATE qvsdk_api qvcom_double_control test_installation
                                                   Threads::Threads ${CMAKE_DL_LIBS})
target_include_directories(sdk_interface_c_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
add_dependencies(sdk_interface_c_test sdk_interface_test_data)
add_test(NAME sdk_interface_c_test COMMAND sdk_interface_c_test)
add_test(NAME sdk_interface_c_concurrency_test COMMAND sdk_interface_c_test threads)
add_test(NAME sdk_interface_c_reload_test COMMAND sdk_interface_c_test reload)
set_tests_properties(sdk_interface_c_concurrency_test PROPERTIES LABELS concurrency)
add_dependencies(concurrency_tests sdk_interface_c_test)

# The session tests (tests/sdk/session/) load the module in a temporary installation with the
# resource.fld above and sign with OpenSSL keys of their own.
foreach(_tests sdk_session_tests sdk_session_concurrency_tests)
  if(TARGET ${_tests})
    find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
    add_dependencies(${_tests} sdk_interface_test_data)
    target_link_libraries(${_tests} PRIVATE qvsdk_api qvcom_double_support OpenSSL::Crypto
                                            ${CMAKE_DL_LIBS})
  endif()
endforeach()

# The JNI interface's test: QvSdkJniTest.java, run in the JVM by jni_test_launcher (which builds
# the installation). In the AddressSanitizer build the JVM runs with the sanitizer runtime
# preloaded; the thread-sanitizer build does not run it.
if(TARGET qvsdk_jar AND NOT QV_SANITIZE STREQUAL "thread")
  include(UseJava)
  add_jar(sdk_jni_test_jar
    SOURCES ${PROJECT_SOURCE_DIR}/tests/sdk/jni/QvSdkJniTest.java
    INCLUDE_JARS qvsdk_jar
    OUTPUT_NAME QvSdkJniTest
    OUTPUT_DIR ${CMAKE_BINARY_DIR}/tests/bin)
  get_target_property(_qv_api_jar qvsdk_jar JAR_FILE)
  get_target_property(_qv_test_jar sdk_jni_test_jar JAR_FILE)
  set(_qv_runtime "")
  if(QV_SANITIZE STREQUAL "address")
    # The C++ runtime beside it, so that the sanitizer's exception interceptors find it at start.
    # Clang's runtime is a library of its own (its sanitizer runtime holds UBSan's too).
    set(_qv_asan_runtime libasan.so)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      set(_qv_asan_runtime libclang_rt.asan-x86_64.so)
    endif()
    foreach(_lib ${_qv_asan_runtime} libstdc++.so.6)
      execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_lib}
                      OUTPUT_VARIABLE _path OUTPUT_STRIP_TRAILING_WHITESPACE)
      string(APPEND _qv_runtime "${_path} ")
    endforeach()
    string(STRIP "${_qv_runtime}" _qv_runtime)
  endif()
  add_executable(sdk_jni_test ${PROJECT_SOURCE_DIR}/tests/sdk/jni/jni_test_launcher.c)
  set_target_properties(sdk_jni_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
  target_link_libraries(sdk_jni_test PRIVATE test_installation)
  target_include_directories(sdk_jni_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/support
                                                  ${PROJECT_SOURCE_DIR}/tests/sdk)
  add_dependencies(sdk_jni_test sdk_interface_test_data sdk_jni_test_jar)
  target_compile_definitions(sdk_jni_test PRIVATE
    QV_JAVA="${Java_JAVA_EXECUTABLE}"
    QV_JNI_CLASS_PATH="${_qv_api_jar}:${_qv_test_jar}"
    QV_SANITIZER_RUNTIME="${_qv_runtime}")
  add_test(NAME sdk_jni_test COMMAND sdk_jni_test)
endif()
