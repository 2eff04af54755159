/*
 * Carries the check's requests to the framework, the probes, the given runner and the
 * communication binding, mostly by plain forwarding. Where a source can be absent, a fallback
 * stands in: the default clock, a false result or a message text in the reply. A TException is
 * swallowed only while attaching the thread and while reading the clock; from the other calls it
 * passes on to the check. The object keeps just what the constructor was given, so no call depends
 * on the result of an earlier one held here.
 */
#include "manager/monitoring/check/check_services.h"

#include "framework/bindings/gdm.h"
#include "framework/bindings/t_qv_com.h"
#include "framework/config/registry_helpers.h"
#include "framework/files/file_utils.h"
#include "framework/system/manager_helpers.h"
#include "framework/system/settings_file.h"
#include "framework/system/sys_info.h"
#include "framework/text/sys_date_time.h"
#include "framework/types/t_exception.h"
#include "manager/core/logs/manager_logs.h"
#include "manager/core/options/message_text.h"
#include "manager/monitoring/probes/download_speed.h"
#include "manager/monitoring/probes/gateways.h"
#include "manager/monitoring/probes/os_version.h"
#include "manager/monitoring/probes/tcp_connect.h"
#include "qvplatform/settings.h"

namespace syscheck {
namespace {

// The communication module is not loaded.
constexpr char kNoComMessage[] = "SDK0191";
constexpr char kHostsFileSetting[] = "SystemCheckHostsFile";
// No answer and no error text for the address.
constexpr char kNoAnswerMessage[] = "SDKM303";

// The bank-adjusted clock of SysInfo; the local clock while the store holds no difference.
TSysDateTime ServerClock() {
  // A missing store object and a TException from it end the same way, in the default-constructed
  // clock below, so callers cannot tell which clock answered.
  if (g_SysInfo != nullptr) {
    try {
      return g_SysInfo->BaseInfo.GetServerTime();
    } catch (const TException&) {
    }
  }
  return TSysDateTime();
}

}  // namespace

ProcessCheckServices::ProcessCheckServices(TQVCom* com, LoggedInSource anyUserLoggedIn,
                                           probes::CommandRunner& runner)
    : com_(com), anyUserLoggedIn_(std::move(anyUserLoggedIn)), runner_(runner) {}

// The two steps are caught separately, so a failure to attach the container does not keep the
// communication state from being set up.
void ProcessCheckServices::AttachToMainThread(uint32_t mainThreadId) {
  try {
    GDM::AttachDataContainer(mainThreadId);
  } catch (const TException&) {
  }
  if (com_ != nullptr) {
    try {
      com_->InitThreadGlobalData(mainThreadId);
    } catch (const TException&) {
    }
  }
}

// The clock is read anew on each call, so this value and a display text fetched right after it can
// differ slightly.
int64_t ProcessCheckServices::ServerTimeMs() { return ServerClock().GetServerTime(); }

std::string ProcessCheckServices::ServerDisplayTime() { return ServerClock().GetDisplayDateTime(); }

bool ProcessCheckServices::ReadRegistryKey(platform::RegRoot root, const std::string& path,
                                           QVProperty& out) {
  return ReadReg(root, path, out);
}

bool ProcessCheckServices::ReadAppRegistryKey(const std::string& subKey, QVProperty& out) {
  return ReadAppRegistry(subKey, out);
}

std::string ProcessCheckServices::ProxySetting() { return GetProxySetting(); }

std::string ProcessCheckServices::OSVersionText() { return GetOSVersionText(); }

bool ProcessCheckServices::ReadHostsFile(std::string& content) {
  const std::string path = platform::ReadSetting(kHostsFileSetting);
  // An empty setting gives false before any file access and leaves content as it was.
  return !path.empty() && ReadFromFile(path, content, "rb");
}

void ProcessCheckServices::SettingRecords(const std::string& setting, QVPropertyVector& out) {
  GetSettingRecords(setting, out);
}

std::string ProcessCheckServices::SettingValue(const std::string& setting,
                                               const std::string& field) {
  return GetSettingValue(setting, field);
}

// The source is tested first because calling an empty std::function throws std::bad_function_call.
bool ProcessCheckServices::AnyUserLoggedIn() { return anyUserLoggedIn_ && anyUserLoggedIn_(); }

bool ProcessCheckServices::RunCommand(const probes::CommandLine& command, std::string& output,
                                      const probes::CancelCheck& cancel) {
  return runner_.Run(command, output, cancel);
}

bool ProcessCheckServices::ConnectTcp(const std::string& host, const std::string& port,
                                      std::string& reason) {
  return probes::ConnectTcp(host, port, reason);
}

HostListAddress ProcessCheckServices::ServerListAddress() { return GetHostListAddress(); }

bool ProcessCheckServices::RequestUrl(const std::string& url, const std::string& proxy,
                                      std::string& reply) {
  if (com_ == nullptr) {
    reply = MessageText(kNoComMessage, true);
    return false;
  }
  // Cleared so that text left from an earlier request cannot pass the emptiness test below and be
  // shown as the reason for this failure.
  reply.clear();
  if (com_->RequestUrl(url, proxy, reply)) return true;
  // The library hands back no text for some failures (an address it cannot use): the line of
  // the check must still say what failed.
  if (reply.empty()) reply = MessageText(std::string(kNoAnswerMessage) + "  ;" + url, true);
  return false;
}

std::string ProcessCheckServices::MeasureDownloadSpeed(const std::string& url) {
  // The leading :: selects the global function; without it the name would find this method, which
  // would call itself without end.
  return ::MeasureDownloadSpeed(url);
}

bool ProcessCheckServices::ReadGateways(std::vector<std::string>& gateways) {
  return probes::ReadGateways(gateways);
}

void ProcessCheckServices::WriteCheckLog(const std::string& text) {
  manager::WriteCommCheckLog(text);
}

}  // namespace syscheck
