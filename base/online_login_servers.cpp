// The server list of the online login engine: its download into the settings file, the selected
// server and the environment of a host.
#include <algorithm>

#include "base/base_module.h"
#include "base/engine_objects.h"
#include "base/online_login.h"
#include "framework/bindings/gdm.h"
#include "framework/bindings/t_qv_com.h"
#include "framework/common/common_helpers.h"
#include "framework/log/framework_log.h"
#include "framework/system/host_list_address.h"
#include "framework/system/manager_helpers.h"
#include "framework/system/settings_file.h"
#include "framework/types/qv_property_vector.h"
#include "framework/types/str_util.h"
#include "qvplatform/ascii.h"

namespace base {
namespace {

constexpr char kConnectSetting[] = "connect";
constexpr char kHostsSetting[] = "hosts";
constexpr char kSelectedServerKey[] = "BASE:SERVER:SELECTED";

// A host of blanks counts as none, both when a downloaded list is judged and when a fallback
// server is looked for.
bool HasHost(const QVProperty& record) {
  return !StrUtil::Trim(record.GetValue(QVString("host"))).empty();
}

}  // namespace

// Each failure is logged and ends the call before the settings are touched, so the stored list is
// replaced only by a usable one.
void COnlineLogin::DownloadHostList() {
  const HostListAddress address = GetHostListAddress();
  if (!address.refusal.empty()) {
    LogError(Text936(u8"下载site的qvhosts2.txt文件失败，错误信息：") +
             LocalizeMessage(address.refusal, true));
    return;
  }
  const std::string proxy = GetProxySetting();
  std::string reply;
  if (!Com().RequestUrl(address.url, proxy, reply)) {
    // After a failed request, reply is logged as the reason, not read as a list.
    LogError(Text936(u8"下载site的qvhosts2.txt文件失败，错误信息：") + reply);
    return;
  }
  QVPropertyVector records;
  records.FromString(QVString(reply));
  // An empty or unusable reply (an error page, a cut download) must not wipe a working list.
  if (std::none_of(records.begin(), records.end(), HasHost)) {
    LogError(Text936(u8"下载site的qvhosts2.txt文件失败，错误信息：") +
             "the list holds no server; the stored list is kept");
    return;
  }
  SetSettingRecords(kHostsSetting, records);
}

// Reads the settings afresh on each call, so a new selection or list takes effect at once.
// BASE:SERVER:SELECTED is written only for a record found by name, so callers that just want the
// host also update the store.
QVString COnlineLogin::GetSelectedServer() {
  QVString name(GetSettingValue(kConnectSetting, "SelectedName"));
  QVPropertyVector records;
  GetSettingRecords(kHostsSetting, records);
  if (records.empty()) return QVString();
  if (StrUtil::Trim(name).empty()) name = records.front().GetValue(QVString("name"));
  const int index = records.Find(QVString("name"), name, 0, true);
  if (index >= 0) {
    const QVProperty& record = records[static_cast<size_t>(index)];
    GDM::SetString(kSelectedServerKey, record.ToString(kItemSeparator, false, true));
    QVString host = record.GetValue(QVString("host"));
    if (!host.empty()) return host;
  }
  // Reached when the selected name is not in the list, for instance after a download that dropped
  // it, or when its record has no host.
  for (const QVProperty& record : records) {
    if (HasHost(record)) return record.GetValue(QVString("host"));
  }
  return QVString();
}

int COnlineLogin::GetServerEnvironment(QVString host) {
  if (StrUtil::Trim(host).empty()) return kEnvironmentNone;
  // Leading dots are skipped: for "..dev.example" the label starts at 2 and ends at 5, which gives
  // "dev" and so 1.
  const size_t start = host.find_first_not_of('.');
  if (start == std::string::npos) return kEnvironmentNone;
  const size_t end = host.find('.', start);
  const std::string label =
      platform::AsciiLower(host.substr(start, end == std::string::npos ? end : end - start));
  const auto begins = [&label](const char* prefix) { return label.rfind(prefix, 0) == 0; };
  if (begins("dev")) return kEnvironmentDevelopment;
  if (begins("st") || begins("test") || begins("uat")) return kEnvironmentTest;
  return kEnvironmentProduction;
}

}  // namespace base
