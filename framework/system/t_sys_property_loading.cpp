// TSysProperty: loading the bank's encrypted parameter files into the store.
#include <mutex>
#include <string>

#include "framework/bindings/gdm.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/common/common_helpers.h"
#include "framework/common/language_layer.h"
#include "framework/common/table_translation.h"
#include "framework/config/t_ini.h"
#include "framework/config/t_ini_plus.h"
#include "framework/log/framework_log.h"
#include "framework/system/sys_prop_keys.h"
#include "framework/system/t_sys_property.h"
#include "framework/types/container_codec.h"
#include "framework/types/t_exception.h"
#include "qvplatform/file_system.h"
#include "qvplatform/paths.h"

namespace {

// Serialises reloads of this module, so that two of them never interleave their store writes.
std::mutex g_loadMutex;

}  // namespace

bool TSysProperty::LoadWithKey() {
  const std::string folder = GDM::GetString(sys_prop::kPropDir);

  // The five INI tables are required: a failure raises QVFR040 before anything is stored.
  TIni city, newCity, newHostParam, sysParam, financeFmt;
  LoadEncryptIni(folder + "city.ini", city);
  LoadEncryptIni(folder + "newcity.ini", newCity);
  LoadEncryptIni(folder + "newhostparam.ini", newHostParam);
  LoadEncryptIni(folder + "sysparam.ini", sysParam);
  LoadEncryptIni(folder + "financefmt.ini", financeFmt);
  // The four multi-record tables are optional: one that cannot be read is stored empty.
  TIniPlus repContent, repDescript, lc, uniSysParam;
  LoadEncryptIniPlus(folder + "repcontent.ini", repContent);
  LoadEncryptIniPlus(folder + "repdescript.ini", repDescript);
  LoadEncryptIniPlus(folder + "international.ini", lc);
  LoadEncryptIniPlus(folder + "unisysparam.ini", uniSysParam);

  // The bank writes its files in GB; the province lists stay GB outside traditional Chinese, the
  // city lists and currency names are only put into BIG5, and UNISYSPARAM is never converted.
  ConvertIniToCurrentCharset(newHostParam);
  ConvertIniToCurrentCharset(sysParam);
  ConvertIniToCurrentCharset(financeFmt);
  ConvertIniPlusToCurrentCharset(repContent);
  ConvertIniPlusToCurrentCharset(repDescript);
  if (InstalledLanguageLayer()->CurrentCharset() == kCharsetTraditional) {
    ConvertIniToCurrentCharset(city);
    ConvertIniToCurrentCharset(newCity);
    ConvertIniPlusToCurrentCharset(lc);
  }

  std::lock_guard<std::mutex> lock(g_loadMutex);
  SetCity(city);
  SetNewCity(newCity);
  SetNewHostParam(newHostParam);
  SetSysParam(sysParam);
  SetFinanceFmt(financeFmt);
  SetRepContent(repContent);
  SetRepDescript(repDescript);
  SetLC(lc);
  SetUniSysparam(uniSysParam);
  return true;
}

bool TSysProperty::LoadDataDef(std::string& text) {
  return LoadEncryptStream(GDM::GetString(sys_prop::kPropDir) + "datadef.ini", text);
}

bool TSysProperty::LoadEncryptStream(const std::string& file, std::string& text) {
  if (g_QVCrypt == nullptr) return false;
  return g_QVCrypt->LoadEncryptStream(file, text);
}

bool TSysProperty::LoadEncryptProp(const std::string& file, Record& out) {
  out.clear();
  std::string text;
  if (!LoadEncryptStream(file, text)) return false;
  StringToMap(text, out, "\r\n");
  return true;
}

bool TSysProperty::LoadEncryptIni(const std::string& file, TIni& out) {
  out.Clear();
  std::string text;
  if (LoadEncryptStream(file, text)) {
    out.LoadFromStream(text);
    return true;
  }
  // The path as the user finds it on this system (the stored folder keeps its Windows form).
  const std::string message = LocalizeMessage("QVFR040 ;" + platform::ToLinuxPath(file), false);
  // Forgetting the local list of downloaded files makes the next download fetch every file
  // again. Without a list there is nothing to forget, and the read failure is still what the
  // caller learns.
  if (GDM::HasString(sys_prop::kDownloadedFile)) {
    // A list that is already gone needs no deleting; the read failure is what gets reported.
    static_cast<void>(
        platform::DefaultFileSystem().DeleteFile(GDM::GetString(sys_prop::kDownloadedFile)));
  }
  LogError(message);
  throw TException(message);
}

bool TSysProperty::LoadEncryptIniPlus(const std::string& file, TIniPlus& out) {
  out.Clear();
  std::string text;
  if (!LoadEncryptStream(file, text)) return false;
  out.LoadStream(text, false);
  return true;
}
