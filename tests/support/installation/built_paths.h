/* Where the build put what the tests read: absolute paths of this build folder and checkout.
 *
 * They are variables defined in one source that CMake generates into the build folder
 * (built_paths.c of test_installation, tests/support/installation/CMakeLists.txt), not compile
 * definitions: a definition holding this checkout's path would differ in every clone and keep the
 * compiler cache from serving any source that sees it to another clone. The names keep the form of
 * macros so that a test reads QV_GDM_MODULE wherever it needs the built libgdm.so; being variables,
 * they are concatenated at run time (std::string(QV_SYSDATA_DIR) + "/x"), not as literals. */
#ifndef QVTEST_BUILT_PATHS_H
#define QVTEST_BUILT_PATHS_H

#ifdef __cplusplus
extern "C" {
#endif

/* The system's modules and tools. */
extern const char* const qv_built_gdm_module;
extern const char* const qv_built_qvcrypt_module;
extern const char* const qv_built_qvcom_module;
extern const char* const qv_built_qvbase_module;
extern const char* const qv_built_qvbase_forms_module;
extern const char* const qv_built_qvsdk_release_module;
extern const char* const qv_built_qvcrypt_stream_tool;
extern const char* const qv_built_qvcrypt_keystore_tool;
extern const char* const qv_built_platform_library;
extern const char* const qv_built_qvas_program;
extern const char* const qv_built_setup_program;
extern const char* const qv_built_vcl_library;

/* Test doubles and test modules. */
extern const char* const qv_built_qvcom_double;
extern const char* const qv_built_qvcrypt_double;
extern const char* const qv_built_qvsdk_echo;
extern const char* const qv_built_qvsdk_double;
extern const char* const qv_built_qvsdk_double_no_tracelog;
extern const char* const qv_built_qvbase_double;
extern const char* const qv_built_qvbase_no_tracelog;
extern const char* const qv_built_echo_plugin;
extern const char* const qv_built_store_plugin;
extern const char* const qv_built_gdm_missing_double;
extern const char* const qv_built_gdm_optional_double;
extern const char* const qv_built_ordinal_module;
extern const char* const qv_built_plain_module;
extern const char* const qv_built_conversion_plugin;
extern const char* const qv_built_held_plugin;
extern const char* const qv_built_conversion_request_only;
extern const char* const qv_built_manager_load_client;

/* Folders and files of the build and the checkout. */
extern const char* const qv_built_source_dir;
extern const char* const qv_built_sysdata_dir;
extern const char* const qv_built_sysdata_resource_db;
extern const char* const qv_built_sysdata_resource_cli;
extern const char* const qv_built_sysdata_resource_svr;
extern const char* const qv_built_sysdata_resource_vcl;
extern const char* const qv_built_sysdata_big5_to_gb;
extern const char* const qv_built_sysdata_gb_to_big5;
extern const char* const qv_built_test_pki_dir;
extern const char* const qv_built_test_pki_folder; /* with a closing "/" */
extern const char* const qv_built_test_pki_bank_roots;
extern const char* const qv_built_test_pki_user;
extern const char* const qv_built_sysprop_fixtures;
extern const char* const qv_built_sysprop_crypt_key;
extern const char* const qv_built_flow_fixtures;
extern const char* const qv_built_manager_fixtures;
extern const char* const qv_built_interface_resource_fld;
extern const char* const qv_built_manager_resource_fld;
/* The installer package's folder (target setup_package_folder) and its Setup.xml (setup_xml). */
extern const char* const qv_built_setup_package_dir;
extern const char* const qv_built_setup_xml;

#ifdef __cplusplus
}
#endif

#define QV_GDM_MODULE qv_built_gdm_module
#define QV_QVCRYPT_MODULE qv_built_qvcrypt_module
#define QV_QVCOM_MODULE qv_built_qvcom_module
#define QV_QVBASE_MODULE qv_built_qvbase_module
#define QV_QVBASE_FORMS_MODULE qv_built_qvbase_forms_module
#define QV_QVSDK_RELEASE_MODULE qv_built_qvsdk_release_module
#define QV_QVCRYPT_STREAM_TOOL qv_built_qvcrypt_stream_tool
#define QV_QVCRYPT_KEYSTORE_TOOL qv_built_qvcrypt_keystore_tool
#define QV_PLATFORM_LIBRARY qv_built_platform_library
#define QV_PLATFORM_MODULE qv_built_platform_library
#define QV_QVAS_PROGRAM qv_built_qvas_program
#define QV_SETUP_PROGRAM qv_built_setup_program
#define QV_VCL_LIBRARY qv_built_vcl_library
#define QV_QVCOM_DOUBLE qv_built_qvcom_double
#define QV_QVCRYPT_DOUBLE qv_built_qvcrypt_double
#define QV_QVSDK_MODULE qv_built_qvsdk_echo
#define QV_TEST_QVSDK_DOUBLE qv_built_qvsdk_double
#define QV_TEST_QVSDK_DOUBLE_NO_TRACELOG qv_built_qvsdk_double_no_tracelog
#define QV_TEST_QVBASE_DOUBLE qv_built_qvbase_double
#define QV_TEST_QVBASE_NO_TRACELOG qv_built_qvbase_no_tracelog
#define QV_TEST_ECHO_PLUGIN qv_built_echo_plugin
#define QV_TEST_STORE_PLUGIN qv_built_store_plugin
#define QV_TEST_GDM_MISSING_DOUBLE qv_built_gdm_missing_double
#define QV_TEST_GDM_OPTIONAL_DOUBLE qv_built_gdm_optional_double
#define QV_TEST_ORDINAL_MODULE qv_built_ordinal_module
#define QV_TEST_PLAIN_MODULE qv_built_plain_module
#define QV_TEST_CONVERSION_PLUGIN qv_built_conversion_plugin
#define QV_TEST_CONVERSION_REQUEST_ONLY qv_built_conversion_request_only
#define QV_TEST_HELD_PLUGIN qv_built_held_plugin
#define QV_MANAGER_LOAD_CLIENT qv_built_manager_load_client
#define QV_SOURCE_DIR qv_built_source_dir
#define QV_SYSDATA_DIR qv_built_sysdata_dir
#define QV_SYSDATA_RESOURCE_DB qv_built_sysdata_resource_db
#define QV_SYSDATA_RESOURCE_CLI qv_built_sysdata_resource_cli
#define QV_SYSDATA_RESOURCE_SVR qv_built_sysdata_resource_svr
#define QV_SYSDATA_RESOURCE_VCL qv_built_sysdata_resource_vcl
#define QV_SYSPROP_CRYPT_KEY qv_built_sysprop_crypt_key
#define QV_TEST_PKI_DIR qv_built_test_pki_dir
#define QV_SYSPROP_FIXTURES qv_built_sysprop_fixtures
#define QV_FLOW_FIXTURES qv_built_flow_fixtures
#define QV_MANAGER_FIXTURES qv_built_manager_fixtures
#define QV_TEST_RESOURCE_FLD qv_built_interface_resource_fld
#define QV_MANAGER_RESOURCE_FLD qv_built_manager_resource_fld
#define QV_SETUP_PACKAGE_DIR qv_built_setup_package_dir
#define QV_SETUP_XML qv_built_setup_xml

#endif
