#include "bindings/field_definition_file.h"

#include "bindings/t_qv_crypt.h"
#include "config/t_ini.h"
#include "types/shared_constants.h"
#include "types/t_exception.h"

namespace {

constexpr char kUnreadableTableId[] = "QVFR040";

}  // namespace

void LoadFieldDefinitionFile(const std::string& path, TIni& ini) {
  ini.Clear();
  if (g_QVCrypt == nullptr || !g_QVCrypt->LoadEncryptIni(path, ini)) {
    ini.Clear();
    throw TException(std::string(kUnreadableTableId) + g_FieldSeparator + path);
  }
}
