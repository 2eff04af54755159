# Batched compilation of the sanitizer and fuzz builds. Most of our sources are small: parsing
# the headers they include takes most of their compile time (about nine tenths at -O0), so each
# library and program compiles its C++ sources in batches, one translation unit of a few sources
# each, that parse their common headers once. This is what the test command spends most of its
# time on.
#
# A batch includes its sources by a path relative to the batch's own file in the build folder, so
# that a batch reads the same in every clone built in the same folder name (build/asan...), for
# the compiler cache. The batches are written at configure time and change only when the sources of a
# target do.
#
# Sources that define the same name at file scope as another source of their target (an
# anonymous-namespace constant, a namespace alias, a local class) cannot share a translation unit,
# nor can a source that includes the X library's headers, whose macros (None, Status, Bool...)
# would reach the sources after it; _qv_unity_alone lists them, relative to the top folder, and each compiles on its own. A new
# source that clashes shows as a redefinition error in a batch: add it here. A source with
# compile options of its own is left alone too. The sanitizer and fuzz builds batch by default;
# a build without sanitizers (the benchmarks', the allocator's) compiles each source alone.
if(QV_SANITIZE STREQUAL "none")
  set(_qv_unity_default OFF)
else()
  set(_qv_unity_default ON)
endif()
option(QV_UNITY_BUILD "Compile the C++ sources of each target in batches" ${_qv_unity_default})
set(QV_UNITY_BATCH_SIZE 8 CACHE STRING "C++ sources per translation unit of a batched build")

set(_qv_unity_alone
    base/dialogs/key_pin_login_form.cpp
    base/dialogs/new_user_form.cpp
    base/dialogs/online_login_form.cpp
    base/secret_codec.cpp
    comm/entries/certificate_entries.cpp
    comm/entries/server_entries.cpp
    forms/vcl_forms/template_frm.cpp
    forms/vcl_forms/vcl_localised_component.cpp
    framework/bindings/sqlite_binding.cpp
    framework/bindings/t_qv_base.cpp
    framework/bindings/t_qv_crypt.cpp
    framework/config/qv_ini_plus_text.cpp
    framework/config/t_ini.cpp
    framework/config/t_ini_plus.cpp
    framework/packets/request_field_check.cpp
    framework/system/t_corp_info.cpp
    framework/system/t_local_file.cpp
    framework/system/t_user_info.cpp
    framework/types/qv_property_vector.cpp
    manager/core/binding/qv_sdk.cpp
    manager/monitoring/check/network_checks.cpp
    manager/monitoring/check/system_check_thread.cpp
    manager/monitoring/stats/run_status.cpp
    manager/tools/log_viewer/comm_log_reader.cpp
    manager/tools/plugins/plugin_download_form.cpp
    manager/tools/plugins/plugin_manager_form.cpp
    qvcrypt/src/stream_cipher.cpp
    sdk/business/accounts/balance_history.cpp
    sdk/business/accounts/branch_query.cpp
    sdk/business/accounts/print_instance_pdfs.cpp
    sdk/business/accounts/receipt_pdfs.cpp
    sdk/business/accounts/statement_pdfs.cpp
    sdk/business/bank_bills/bill_operations.cpp
    sdk/business/cash_pool/cash_pool_credit_lines.cpp
    sdk/business/cash_pool/cash_pool_relations.cpp
    sdk/business/documents/file_set_id.cpp
    sdk/business/documents/message_download.cpp
    sdk/business/payments/bank_pay.cpp
    sdk/business/payments/batch_pay_results.cpp
    sdk/business/payments/big_amount_transfer.cpp
    sdk/business/payments/big_amount_transfer_operations.cpp
    sdk/business/payments/foreign_exchange_remit.cpp
    sdk/business/payments/group_pay_mgr.cpp
    sdk/business/payments/operation_list_query.cpp
    sdk/business/payments/pay_mgr.cpp
    sdk/business/payments/remittance_queries.cpp
    sdk/interface/qvsdk_exports.cpp
    sdk/legacy_api/notice_functions.cpp
    sdk/legacy_api/payment_functions.cpp
    sdk/managers/signing_envelope.cpp
    sdk/managers/trade_mgr.cpp
    sdk/module/module_startup.cpp
    sdk/session/session_functions.cpp
    sdk/session/signature_verification.cpp
    store/src/ini_values.cpp
    store/src/property_lists.cpp
    store/src/records.cpp
    store/src/string_lists.cpp
    store/src/tables.cpp
    tests/comm/calls/fixed_width_calls_test.cpp
    tests/comm/records/request_reply_texts_test.cpp
    tests/doubles/qvcom/qvcom_double_control.cpp
    tests/framework/common/payment_field_checks_test.cpp
    tests/framework/config/qv_ini_test.cpp
    tests/framework/packets/request_packet_reader_test.cpp
    tests/framework/packets/request_response_golden_test.cpp
    tests/framework/packets/request_stream_reader_test.cpp
    tests/framework/packets/response_well_formed_test.cpp
    tests/framework/system/t_corp_info_test.cpp
    tests/framework/system/t_local_info_test.cpp
    tests/framework/system/t_user_info_test.cpp
    tests/framework/types/qv_property_test.cpp
    tests/framework/types/qv_property_vector_test.cpp
    tests/manager/check/network_checks_test.cpp
    tests/manager/check/system_check_thread_test.cpp
    tests/manager/lock/program_lock_test.cpp
    tests/manager/service/http_request_extent_test.cpp
    tests/manager/service/http_request_framing_test.cpp
    tests/qvcrypt/stream_format_test.cpp
    tests/sdk/engine/transform_steps_test.cpp
    tests/sdk/flow/request_flow_golden_test.cpp
    tests/tools/run_command/terminal_output_test.cpp
    tests/ui/run_command_interrupt_test.cpp
    tests/ui/support/loop_bound.cpp
    tests/ui/support/x_input.cpp
    tests/ui/support/x_stacking.cpp
)

# The batches of a target: its C++ sources of the checkout without options of their own, taken
# QV_UNITY_BATCH_SIZE at a time in the target's order, less those listed to compile alone. A
# source listed alone keeps its place, so that listing one leaves every other batch as it was.
# Sets <result> to "<batch>;<batch>..." with the sources of a batch joined by "|".
function(_qv_unity_batches target result)
  set(${result} "" PARENT_SCOPE)
  get_target_property(_type ${target} TYPE)
  if(NOT _type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
     OR target MATCHES "^qv_(lib|test)_pch")
    return()
  endif()
  get_target_property(_sources ${target} SOURCES)
  get_target_property(_dir ${target} SOURCE_DIR)
  set(_batches "")
  set(_batch "")
  set(_places 0)
  foreach(_source IN LISTS _sources)
    if(NOT _source MATCHES "\\.cpp$" OR _source MATCHES "\\$<")
      continue()
    endif()
    get_filename_component(_path ${_source} ABSOLUTE BASE_DIR ${_dir})
    file(RELATIVE_PATH _relative ${PROJECT_SOURCE_DIR} ${_path})
    if(_relative MATCHES "^\\.\\./")
      continue()
    endif()
    set(_own FALSE)
    foreach(_property COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES
                      SKIP_PRECOMPILE_HEADERS GENERATED HEADER_FILE_ONLY)
      get_source_file_property(_value ${_path} TARGET_DIRECTORY ${target} ${_property})
      if(_value)
        set(_own TRUE)
      endif()
    endforeach()
    if(_own)
      continue()
    endif()
    if(NOT _relative IN_LIST _qv_unity_alone)
      list(APPEND _batch ${_path})
    endif()
    math(EXPR _places "${_places} + 1")
    if(_places EQUAL QV_UNITY_BATCH_SIZE)
      _qv_unity_close_batch()
    endif()
  endforeach()
  _qv_unity_close_batch()
  set(${result} ${_batches} PARENT_SCOPE)
endfunction()

# Ends the batch being filled: a batch of one source is no batch, that source compiles alone.
macro(_qv_unity_close_batch)
  list(LENGTH _batch _length)
  if(_length GREATER 1)
    list(JOIN _batch "|" _joined)
    list(APPEND _batches ${_joined})
  endif()
  set(_batch "")
  set(_places 0)
endmacro()

# Writes the batches of one target and puts them in place of their sources.
function(_qv_unity_target target batches)
  get_target_property(_all ${target} SOURCES)
  get_target_property(_dir ${target} SOURCE_DIR)
  get_target_property(_binary ${target} BINARY_DIR)
  set(_out ${_binary}/CMakeFiles/${target}.dir/qv_unity)
  set(_batched "")
  set(_files "")
  set(_index 0)
  foreach(_joined IN LISTS batches)
    string(REPLACE "|" ";" _batch "${_joined}")
    set(_content "/* Written by cmake/QvUnityBuild.cmake: sources compiled as one unit. */\n")
    foreach(_path IN LISTS _batch)
      file(RELATIVE_PATH _include ${_out} ${_path})
      string(APPEND _content "#include \"${_include}\"\n")
    endforeach()
    list(APPEND _batched ${_batch})
    file(CONFIGURE OUTPUT ${_out}/batch_${_index}.cpp CONTENT "${_content}" @ONLY)
    list(APPEND _files ${_out}/batch_${_index}.cpp)
    math(EXPR _index "${_index} + 1")
  endforeach()
  set(_kept "")
  foreach(_source IN LISTS _all)
    get_filename_component(_path ${_source} ABSOLUTE BASE_DIR ${_dir})
    if(NOT _source MATCHES "\\$<" AND _path IN_LIST _batched)
      continue()
    endif()
    list(APPEND _kept ${_source})
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${_kept} ${_files})
endfunction()

# qv_unity_build(<folder>): batches every target below the folder. Called once at the end of the
# top-level list file, when all targets exist.
function(qv_unity_build folder)
  if(NOT QV_UNITY_BUILD)
    return()
  endif()
  get_property(_targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_target IN LISTS _targets)
    _qv_unity_batches(${_target} _batches)
    if(_batches)
      _qv_unity_target(${_target} "${_batches}")
    endif()
  endforeach()
  get_property(_folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _folders)
    qv_unity_build(${_sub})
  endforeach()
endfunction()
