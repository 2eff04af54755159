/*
 * Puts the engine's caches and tables in step with the bank's files at a login:
 * RefreshProfilesAtLogin empties the caches, renews the files on disk and only then loads the
 * tables, so that the loads read the renewed files.
 */
#include "sdk/engine/login_refresh.h"

#include "framework/log/framework_log.h"
#include "framework/types/t_exception.h"
#include "sdk/definitions/definition_tables.h"
#include "framework/config/field_definition_table.h"
#include "framework/system/field_definition_files.h"
#include "sdk/definitions/request_def_parser.h"
#include "sdk/dispatch/error_catalogue.h"
#include "sdk/engine/definition_file_lists.h"
#include "sdk/engine/error_code_update.h"
#include "sdk/engine/listed_files_update.h"

namespace {

// "更新错误代码失败：" in code page 936.
constexpr char kUpdateErrorCodesFailed[] =
    "\xB8\xFC\xD0\xC2\xB4\xED\xCE\xF3\xB4\xFA\xC2\xEB\xCA\xA7\xB0\xDC\xA3\xBA";

}  // namespace

void ClearFlowCaches() {
  RequestDefParser::ReleaseInstance();
  ClearFieldDefinitionFiles();
  g_propDefinitionFiles.Clear();
  g_propDefinitionDigests.Clear();
  ErrorCatalogue::Clear();
}

bool RefreshProfilesAtLogin(const EngineEnvironment& environment, std::string& error) {
  ClearFlowCaches();
  // A failed renewal returns before the loads, with the caches already emptied.
  if (!UpdateProfile(error)) return false;
  LoadDefinitionFileLists();
  LoadFieldDefinitionFiles();
  // A separate text keeps a catalogue failure out of the caller's error, as the function still
  // returns true.
  std::string updateError;
  try {
    if (!UpdateErrorCodes(environment, updateError)) LogInfo(kUpdateErrorCodesFailed + updateError);
  } catch (const TException& e) {
    // An advisory table: its failure never fails a finished login.
    LogInfo(kUpdateErrorCodesFailed + e.GetMessage());
  }
  return true;
}
