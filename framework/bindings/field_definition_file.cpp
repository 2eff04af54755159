/*
 * Loads one enciphered field-definition file, through the system parameter tables while their
 * object exists, otherwise directly through the crypto binding.
 */
#include "framework/bindings/field_definition_file.h"

#include "framework/bindings/t_qv_crypt.h"
#include "framework/config/t_ini.h"
#include "framework/system/t_sys_property.h"
#include "framework/types/shared_constants.h"
#include "framework/types/t_exception.h"

namespace {

constexpr char kUnreadableTableId[] = "QVFR040";

}  // namespace

void LoadFieldDefinitionFile(const std::string& path, TIni& ini) {
  if (g_SysProperty != nullptr) {
    g_SysProperty->LoadEncryptIni(path, ini);  // raises QVFR040 itself, after dropping the list
    return;
  }
  ini.Clear();
  if (g_QVCrypt == nullptr || !g_QVCrypt->LoadEncryptIni(path, ini)) {
    // A failed load may have filled part of ini, so it is emptied before the exception leaves.
    ini.Clear();
    throw TException(std::string(kUnreadableTableId) + g_FieldSeparator + path);
  }
}
