#include "framework/bindings/field_definition_file.h"

#include <atomic>

#include "framework/bindings/t_qv_crypt.h"
#include "framework/config/t_ini.h"
#include "framework/types/shared_constants.h"
#include "framework/types/t_exception.h"

namespace {

constexpr char kUnreadableTableId[] = "QVFR040";

std::atomic<FieldDefinitionFileReader> g_reader{nullptr};

}  // namespace

void LoadFieldDefinitionFile(const std::string& path, TIni& ini) {
  const FieldDefinitionFileReader reader = g_reader.load(std::memory_order_acquire);
  if (reader != nullptr && reader(path, ini)) return;
  ini.Clear();
  if (g_QVCrypt == nullptr || !g_QVCrypt->LoadEncryptIni(path, ini)) {
    ini.Clear();
    throw TException(std::string(kUnreadableTableId) + g_FieldSeparator + path);
  }
}

FieldDefinitionFileReader SetFieldDefinitionFileReader(FieldDefinitionFileReader reader) {
  return g_reader.exchange(reader, std::memory_order_acq_rel);
}
