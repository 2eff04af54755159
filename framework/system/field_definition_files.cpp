/*
 * Fills and empties the shared g_mapFlddef, lending it the module's property folder and its reader
 * for encrypted files.
 */
#include "framework/system/field_definition_files.h"

#include <string>

#include "framework/config/field_definition_table.h"
#include "framework/config/t_ini.h"
#include "framework/system/sys_info.h"
#include "framework/system/t_sys_property.h"
#include "framework/types/t_exception.h"

void LoadFieldDefinitionFiles() {
  if (g_SysInfo == nullptr || g_SysProperty == nullptr) {
    throw TException("[LoadFieldDefinitionFiles] module not started.");
  }
  // The lambda reads g_SysProperty anew for each file, so that object must live through the whole
  // load.
  g_mapFlddef.LoadFiles(g_SysInfo->LocalFile.GetPropDir(), [](const std::string& path, TIni& ini) {
    g_SysProperty->LoadEncryptIni(path, ini);
  });
}

void ClearFieldDefinitionFiles() { g_mapFlddef.Clear(); }
