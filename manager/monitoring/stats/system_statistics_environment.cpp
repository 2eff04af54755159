/*
 * Connects the statistics upload to the running system and to the manager's own services. Its
 * methods are thin calls to the function or setting that holds the value; the network adapters and
 * the kernel's names are read directly. The two function objects given to the constructor are
 * called when a value is needed, not at construction, so a binding that appears later is used by
 * the next post.
 */
#include "manager/monitoring/stats/system_statistics_environment.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/utsname.h>

#include <cstdio>
#include <ctime>

#include "framework/bindings/gdm.h"
#include "framework/bindings/t_qv_com.h"
#include "framework/system/manager_helpers.h"
#include "framework/system/settings_file.h"
#include "manager/core/logs/manager_logs.h"

namespace {

// QVCom's verb number of POST.
constexpr int32_t kPostVerb = 0;

}  // namespace

std::string FirstAdapterAddress() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return "";
  std::string address;
  // Stops at the first entry that gives an address, in the order the system lists them.
  for (const ifaddrs* entry = list; entry != nullptr && address.empty(); entry = entry->ifa_next) {
    // An entry may come without an address, and only AF_PACKET entries carry a hardware address;
    // the IP entries of the same adapter are passed over. The test must precede the cast to
    // sockaddr_ll.
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET) continue;
    if ((entry->ifa_flags & IFF_LOOPBACK) != 0) continue;
    const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
    // Shorter addresses are skipped because six bytes are read below; of a longer one the first
    // six count.
    if (link->sll_halen < 6) continue;
    // Twelve digits and the closing null. Each byte takes two digits, 10 giving "0A", so the
    // length is fixed.
    char text[13];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", link->sll_addr[0],
                  link->sll_addr[1], link->sll_addr[2], link->sll_addr[3], link->sll_addr[4],
                  link->sll_addr[5]);
    address = text;
  }
  // The entries point into this list, so it is freed only after the loop; address is a copy.
  freeifaddrs(list);
  return address;
}

std::string KernelVersionText() {
  utsname names{};
  if (uname(&names) != 0) return "";
  return std::string(names.sysname) + " " + names.release + " " + names.machine;
}

SystemStatisticsEnvironment::SystemStatisticsEnvironment(std::function<TQVCom*()> com,
                                                         std::function<std::string()> os_text)
    : com_(std::move(com)), os_text_(std::move(os_text)) {}

TQVCom* SystemStatisticsEnvironment::ProcessQVCom() { return g_QVCom; }

void SystemStatisticsEnvironment::AttachToMainThread(uint32_t main_thread_id) {
  GDM::AttachDataContainer(main_thread_id);
}

int64_t SystemStatisticsEnvironment::Now() { return static_cast<int64_t>(std::time(nullptr)); }

void SystemStatisticsEnvironment::WriteTraceLog(const std::string& text, int level) {
  manager::WriteTraceLog(text, level);
}

void SystemStatisticsEnvironment::WriteSysLog(const std::string& text, int level) {
  manager::WriteSysLog(text, level);
}

std::string SystemStatisticsEnvironment::ProductVersion() {
  QVProperty application;
  ReadAppRegistry("Application", application);
  return application.GetValue("Version");
}

// An empty function object gives an empty text, since calling it would throw.
std::string SystemStatisticsEnvironment::OsVersionText() { return os_text_ ? os_text_() : ""; }

std::string SystemStatisticsEnvironment::MacAddress() { return FirstAdapterAddress(); }

std::string SystemStatisticsEnvironment::ProxySetting() { return GetProxySetting(); }

QVPropertyVector SystemStatisticsEnvironment::ServerRecords() {
  QVPropertyVector hosts;
  GetSettingRecords("hosts", hosts);
  return hosts;
}

std::string SystemStatisticsEnvironment::SelectedServerName() {
  return GetSettingValue("connect", "SelectedName");
}

bool SystemStatisticsEnvironment::Post(const std::string& server, const std::string& path,
                                       const std::string& proxy, const std::string& data,
                                       std::string& reply, std::string& error) {
  // An empty function object and a null binding end alike: false with a text, which
  // UploadStatistics puts into its "fail#1" line.
  TQVCom* com = com_ ? com_() : nullptr;
  if (com == nullptr) {
    error = "QVCom is not loaded.";
    return false;
  }
  return com->HttpCom(kPostVerb, server, path, proxy, data, reply, error);
}
