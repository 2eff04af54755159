/*
 * Handles the enciphered settings file as a whole. A read deciphers it into a QVIniPlus and picks
 * out the wanted records; a write loads it, replaces one setting's records and saves everything.
 * The calls for one record or field build on those for record lists, so file access meets in
 * LoadSettings and SaveSettings.
 */
#include "framework/system/settings_file.h"

#include "framework/bindings/t_qv_crypt.h"
#include "framework/files/file_utils.h"
#include "framework/system/t_local_file.h"
#include "framework/types/t_exception.h"

namespace {

// A fresh installation may lack the file's folders; reading makes the missing file, so both the
// readers and the writer need them. A folder that cannot be made shows as the file's error.
std::string SettingsFileWithFolders() {
  // The names are joined without a separator, so the root must end in one: "C:\App\" gives
  // "C:\App\SysProp\formats\settings.dat".
  const std::string root = TLocalFile().GetRootDir();
  CreatePrivateDir(root + "SysProp");
  CreatePrivateDir(root + "SysProp\\formats");
  return root + kSettingsFileRelativePath;
}

}  // namespace

void LoadSettings(QVIniPlus& settings) {
  settings.clear();
  // Tested before the path is built, so no folder is made without the binding; settings is already
  // empty when this throws.
  if (g_QVCrypt == nullptr) throw TException("QVFR048");
  std::string content;
  g_QVCrypt->ReadQVEncryptedFile(SettingsFileWithFolders(), content);
  settings.Parse(QVString(content));
}

void GetSettingRecords(const std::string& setting, QVPropertyVector& out) {
  out.clear();
  QVIniPlus settings;
  LoadSettings(settings);
  settings.GetVecProperty(out, QVString(setting));
}

void GetSetting(const std::string& setting, QVProperty& out) {
  out.clear();
  QVPropertyVector records;
  GetSettingRecords(setting, records);
  if (!records.empty()) out = records.front();
}

std::string GetSettingValue(const std::string& setting, const std::string& field) {
  QVProperty record;
  GetSetting(setting, record);
  return record.GetValue(QVString(field));
}

void SetSettingValue(const std::string& setting, const std::string& field,
                     const std::string& value) {
  QVProperty record;
  // Reading the record first keeps its other fields. The file is deciphered again in
  // SetSettingRecords.
  GetSetting(setting, record);
  record[QVString(field)] = QVString(value);
  SetSetting(setting, record);
}

void SetSetting(const std::string& setting, const QVProperty& record) {
  QVPropertyVector records;
  records.push_back(record);
  SetSettingRecords(setting, records);
}

void SetSettingRecords(const std::string& setting, const QVPropertyVector& records) {
  QVIniPlus settings;
  LoadSettings(settings);
  settings.SetVecProperty(QVString(setting), records);
  SaveSettings(settings);
}

void SaveSettings(const QVIniPlus& settings) {
  if (g_QVCrypt == nullptr) throw TException("QVFR048");
  g_QVCrypt->WriteQVEncryptedFile(SettingsFileWithFolders(), settings.ToString());
}
