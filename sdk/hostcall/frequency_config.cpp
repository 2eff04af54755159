#include "sdk/hostcall/frequency_config.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "framework/bindings/gdm.h"
#include "framework/bindings/t_qv_com.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/config/t_ini.h"
#include "framework/files/file_utils.h"
#include "framework/system/sys_prop_keys.h"
#include "framework/system/t_local_file.h"
#include "framework/system/t_sys_property.h"
#include "framework/system/t_user_info.h"
#include "framework/types/container_codec.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"
#include "sdk/hostcall/call_frequency.h"

namespace {

using TextMap = std::map<std::string, std::string>;

// The module's TSysProperty, or a transient one: the object keeps no data of its own.
template <typename Use>
auto WithSysProperty(Use&& use) {
  if (g_SysProperty != nullptr) return use(*g_SysProperty);
  TSysProperty transient("");
  return use(transient);
}

// Whether the store holds the system parameter table. A key-only login in an installation that
// no online login has given the bank's parameter files yet holds none: its absent tables read as
// empty ones, so that the login (the certificate view's) does not fail on them.
bool Stored(const char* table) { return GDM::HasIni(table); }

// The section of the system parameters; empty when the table is absent.
TextMap SysParamSection(const char* section) {
  if (!Stored(sys_prop::kSysParam)) return {};
  return WithSysProperty(
      [section](TSysProperty& property) { return property.GetSysParam(std::string(section)); });
}

int32_t StoredStatus() {
  try {
    return TUserInfo().GetStatus();
  } catch (const TException&) {
    return 0;
  }
}

int64_t ServerTimeOrRaise() {
  int64_t serverTime = 0;
  TQVCom* com = g_QVCom;
  if (com == nullptr || com->pGetSvrDateTime == nullptr || com->pGetSvrDateTime(&serverTime) == 0) {
    throw TException("SDK0134");
  }
  return serverTime;
}

// The section "QVSDK" of CallFrequency.ini; false when the file cannot be read.
bool ReadCallFrequencyFile(TextMap& values) {
  std::string stored;
  const std::string path = TLocalFile().GetAbsSysDir() + kCallFrequencyFileName;
  if (g_QVCrypt == nullptr || !ReadFromFile(path, stored, "rb")) return false;
  std::string text = g_QVCrypt->DecodeRC4Base64(stored);
  // The decoder pads the plain text with zero bytes to the length of the Base64 text.
  const size_t end = text.find('\0');
  if (end != std::string::npos) text.resize(end);
  TIni ini;
  ini.LoadFromStream(text);
  values = ini.GetSectionAsProperty("QVSDK");
  return true;
}

uint32_t IntervalOf(const TextMap& values, const char* key) {
  const auto it = values.find(key);
  if (it == values.end()) return 0;
  const int value = StrUtil::ToInt(it->second);
  // A negative interval would hold every call back for weeks; it counts as no limit.
  return value > 0 ? static_cast<uint32_t>(value) : 0;
}

}  // namespace

void LoadFrequencyConfig(TGlobalVar& global) {
  TIni finance;
  if (Stored(sys_prop::kFinanceFmt)) {
    WithSysProperty([&](TSysProperty& property) { property.GetFinanceFmt(finance); });
  }
  global.SetDataProcessor(std::make_shared<const DataProcessor>(finance.ToString()));

  if (StoredStatus() == 1) global.SetServerTime(ServerTimeOrRaise());

  TextMap intervals;
  if (!ReadCallFrequencyFile(intervals)) intervals = SysParamSection("QVSDK");

  global.SetNoticeParams(SysParamSection("QVSDK-NOTICE"));

  std::string signedText;
  WithSysProperty([&](TSysProperty& property) {
    return property.LoadEncryptStream(TLocalFile().GetPropDir() + kSignedCodesFileName, signedText);
  });
  CodecRecord signedCodes;
  StringToMap(signedText, signedCodes, "\n");
  global.SetSignedCodes(signedCodes);

  SetMinimumInterval(FREQ_OPERATE, IntervalOf(intervals, "MIN_TIME_OPR"));
  SetMinimumInterval(FREQ_QUERY, IntervalOf(intervals, "MIN_TIME_QRY"));
  SetMinimumInterval(FREQ_NOTIFY, IntervalOf(intervals, "MIN_TIME_NTI"));
}
