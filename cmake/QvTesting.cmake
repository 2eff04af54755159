# qv_add_test_dir(<name> [DIR <folder>] LINK <lib>... [SOURCES <support source>...])
#
# Builds the tests of a folder (the current one unless DIR names another): every *_test.cpp goes
# into <name>_tests, every *_concurrency_test.cpp into <name>_concurrency_tests, labelled
# `concurrency`, which the ThreadSanitizer build also runs. Every program links test_installation
# (the temporary installation and the built modules' paths, tests/support/installation/) and, as
# every program of a sanitizer build, starts with the options of cmake/sanitizer/. Test sources
# are found by pattern so that adding a test file needs no edit here.
find_package(GTest REQUIRED)
include(GoogleTest)
add_custom_target(concurrency_tests)

# A test program runs as one ctest entry, its tests one after another in one process: starting a
# sanitized process costs far more than most tests take. The programs below keep one process per
# test, for tests that hold a process-wide state of their own (the manager's modules, a form host,
# the X display's application) which a test before them would leave behind; the option gives every
# test its own process everywhere, e.g. to pick single tests with ctest -R.
option(QV_TEST_EACH_IN_ITS_OWN_PROCESS "Register every test of a program as its own ctest entry" OFF)
set(QV_TESTS_NEEDING_THEIR_OWN_PROCESS ui_tests manager_e2e_tests base_forms_tests)

# The seconds that each program's ctest entry takes in the test command on two cores (for a
# program of one entry per test, its entries' mean). ctest starts the costliest entries first
# while it has no times of its own, as in a fresh clone (after a run it orders by the times it
# measured), so that no long program starts last and runs alone at the end. Programs not listed
# take a few seconds and start after these. Refresh from build/asan/Testing/Temporary/
# CTestCostData.txt when a program's time changes much.
set(QV_TEST_COSTS
    manager_hostile_tests 250 manager_service_tests 47 run_command_tests 56
    framework_resources_tests 38 comm_connect_tests 20 qvcrypt_tests 17 comm_calls_tests 14
    vcl_tests 14 hostsim_tests 13 framework_bindings_tests 13 comm_transport_tests 12
    setup_tests 12 sdk_flow_tests 11 platform_tests 10 ui_tests 10 base_tests 10
    framework_system_tests 8 sdk_business_documents_tests 7 manager_tools_tests 6
    run_command_demo_window 5 sdk_business_legacy_tests 5 sdk_business_accounts_tests 5
    manager_e2e_tests 2)

# The test command bounds each entry at 300 s; a program listed here, whose tests run one after
# another in one process for longer than that on two busy cores, gets its own bound instead.
set(QV_TEST_TIMEOUTS manager_hostile_tests 900)

# The window tests run one entry per test, and their times lie far apart (from half a second to
# three quarters of a minute): these tests, named Suite.Test whatever their instantiation's prefix
# or parameter, take their own seconds on two cores rather than their program's mean, so that the
# longest waits start first rather than last.
set(QV_TEST_ENTRY_COSTS
    KeySweepTest.TheBaseModulesDialogsLiveThroughEveryKeyOnEveryWidget 47
    KeySweepTest.TheWindowAndItsFormsLiveThroughEveryKeyOnEveryWidget 47
    AccountDialogsTest.ARenewedCertificateIsDownloadedAndShown 40
    AccountDialogsTest.TheCertificateViewAfterAKeyPinLogin 39
    KeySweepTest.TheKeyPinLoginAndTheCertificateViewLiveThroughEveryKey 32
    AccountDialogsTest.ANewUserSetsUpTheLoginWithTheBanksCode 32
    KeySweepTest.TheFormsOfALoggedInUserLiveThroughEveryKey 32
    WaitEndsBeforeTheLoginTest.TheFormSaysItGaveUpAndTheLateAnswerHarmsNothing 31
    WaitOutlastsTheLoginTest.ThePropertiesComeOnceTheLoginGivesTheGateBack 29
    ManagerConsoleEndTest.SigtermWithRequestsInLineAtASilentBankAnswersEveryClientInTime 27
    SetupKeySweepTest.TheWindowsBeforeTheCopyLiveThroughEveryKey 27
    AccountDialogsTest.TheSelectedUsersPasswordAndLoginNameChangeOnItsSession 26
    FieldRefusalTest.TheOnlineLoginsPinAndPassword 20
    KeySweepTest.EveryPageOfTheSettingsLivesThroughEveryKey 19
    FieldRefusalTest.TheKeyPinChange 15
    FieldRefusalTest.TheLoginPasswordAndLoginNameChanges 15
    MainWindowTest.LockHidesBehindTheTrayAndTheRightPasswordBringsItBack 15)

# qv_test_cost(<program or test> <variable>): its cost from QV_TEST_COSTS, or 0.
function(qv_test_cost name out)
  list(FIND QV_TEST_COSTS ${name} _at)
  set(_cost 0)
  if(_at GREATER_EQUAL 0)
    math(EXPR _at "${_at} + 1")
    list(GET QV_TEST_COSTS ${_at} _cost)
  endif()
  set(${out} ${_cost} PARENT_SCOPE)
endfunction()

# GoogleTest and GoogleMock take longer to parse than most tests take to compile: every test
# program reuses one precompiled header of them, made once by a small program built with the same
# flags (qv_test_pch; qv_test_pch_qt adds Qt Widgets for the programs that link it). A test source
# still includes what it uses: the header only makes those includes cheap.
set(_qv_pch_headers <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <memory> <filesystem>)
add_executable(qv_test_pch ${PROJECT_SOURCE_DIR}/tests/support/pch/pch_program.cpp)
target_link_libraries(qv_test_pch PRIVATE GTest::gmock GTest::gtest)
target_precompile_headers(qv_test_pch PRIVATE ${_qv_pch_headers})
find_package(Qt6 COMPONENTS Widgets QUIET)
if(Qt6Widgets_FOUND)
  add_executable(qv_test_pch_qt ${PROJECT_SOURCE_DIR}/tests/support/pch/pch_program.cpp)
  target_link_libraries(qv_test_pch_qt PRIVATE GTest::gmock GTest::gtest Qt6::Widgets)
  target_precompile_headers(qv_test_pch_qt PRIVATE ${_qv_pch_headers} <QApplication> <QWidget>
                                                   <QString>)
endif()
foreach(_pch qv_test_pch qv_test_pch_qt)
  if(TARGET ${_pch})
    set_target_properties(${_pch} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/pch)
  endif()
endforeach()

function(qv_add_test_dir name)
  cmake_parse_arguments(T "" "DIR" "LINK;SOURCES" ${ARGN})
  if(NOT T_DIR)
    set(T_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB _all CONFIGURE_DEPENDS ${T_DIR}/*_test.cpp)
  file(GLOB _conc CONFIGURE_DEPENDS ${T_DIR}/*_concurrency_test.cpp)
  set(_plain ${_all})
  if(_conc)
    list(REMOVE_ITEM _plain ${_conc})
  endif()
  if(_plain)
    _qv_test_exe(${name}_tests "${_plain}" "${T_SOURCES}" "${T_LINK}" "")
  endif()
  if(_conc)
    _qv_test_exe(${name}_concurrency_tests "${_conc}" "${T_SOURCES}" "${T_LINK}" concurrency)
    add_dependencies(concurrency_tests ${name}_concurrency_tests)
  endif()
endfunction()

function(_qv_test_exe exe sources support link label)
  add_executable(${exe} ${sources} ${support})
  target_link_libraries(${exe} PRIVATE ${link} test_installation GTest::gmock GTest::gtest_main
                                       Threads::Threads)
  set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
  if(TARGET qv_test_pch_qt AND "Qt6::Widgets" IN_LIST link)
    target_precompile_headers(${exe} REUSE_FROM qv_test_pch_qt)
  else()
    target_precompile_headers(${exe} REUSE_FROM qv_test_pch)
  endif()
  qv_test_cost(${exe} _cost)
  set(_properties COST ${_cost})
  list(FIND QV_TEST_TIMEOUTS ${exe} _timeout_at)
  if(_timeout_at GREATER_EQUAL 0)
    math(EXPR _timeout_at "${_timeout_at} + 1")
    list(GET QV_TEST_TIMEOUTS ${_timeout_at} _timeout)
    list(APPEND _properties TIMEOUT ${_timeout})
  endif()
  if(label)
    list(APPEND _properties LABELS ${label})
  endif()
  if(QV_TEST_EACH_IN_ITS_OWN_PROCESS OR exe IN_LIST QV_TESTS_NEEDING_THEIR_OWN_PROCESS)
    # Listing the tests starts the program (and, for the window tests, its sanitizer runtime
    # and Qt's libraries): on a loaded two-core machine that takes longer than the 5 s default.
    gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                         PROPERTIES ${_properties})
    _qv_entry_costs(${exe})
  else()
    add_test(NAME ${exe} COMMAND ${exe})
    set_tests_properties(${exe} PROPERTIES ${_properties})
  endif()
endfunction()

# The costs of QV_TEST_ENTRY_COSTS for the entries of a program of one entry per test. Its entries
# are known only when ctest lists the program, so a file that ctest reads after that listing
# (the directory's test include files run in order) sets them.
function(_qv_entry_costs exe)
  set(_file ${CMAKE_CURRENT_BINARY_DIR}/${exe}_entry_costs.cmake)
  file(WRITE ${_file} "set(_qv_costs \"${QV_TEST_ENTRY_COSTS}\")
foreach(_test IN LISTS ${exe}_TESTS)
  string(REGEX REPLACE \"^([^/.]*/)?([^/]+)(/.*)?$\" \"\\\\2\" _key \"\${_test}\")
  list(FIND _qv_costs \"\${_key}\" _at)
  if(_at GREATER_EQUAL 0)
    math(EXPR _at \"\${_at} + 1\")
    list(GET _qv_costs \${_at} _cost)
    set_tests_properties(\"\${_test}\" PROPERTIES COST \${_cost})
  endif()
endforeach()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_file})
endfunction()
