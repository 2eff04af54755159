// The network stage of a check run: the servers to test from the communication settings, a ping
// of each (with the route traced to those that do not answer; where no ping program can be
// started, a TCP connection to the server's port stands in for it), five test-page requests to
// each answering server with their replies compared, the download speed from each, and
// full-size packets to the default gateways.
#include <map>

#include "framework/types/qv_string.h"
#include "manager/monitoring/check/check_commands.h"
#include "manager/monitoring/check/system_check.h"

namespace {

constexpr char kCrLf[] = "\r\n";
constexpr char kFullWidthColon[] = "\xA3\xBA";  // "：" in code page 936
constexpr char kTestPagePath[] = "/QV4Servlet/QVServer?isTest=true";
constexpr char kSpeedTestPath[] = "/QuayView/Quayview/bus/quayview_speed_test.test";
constexpr char kHttpsPort[] = "443";
constexpr char kHttpPort[] = "80";
constexpr int kTestRequests = 5;
constexpr int kTraceRepeats = 3;

// The address of a server entry: the text before its first ":"; the port the text after it.
std::string AddressOf(const std::string& entry) { return entry.substr(0, entry.find(':')); }
std::string PortOf(const std::string& entry) {
  const size_t colon = entry.find(':');
  return colon == std::string::npos ? std::string() : entry.substr(colon + 1);
}

bool IsBlank(const std::string& text) { return QVString::Trim(text).empty(); }

// A server is asked over HTTPS when its port is 443 or it has none, as the host communication
// library connects to an entry.
bool IsHttpsEntry(const std::string& entry) {
  return entry.find(':') == std::string::npos || PortOf(entry) == kHttpsPort;
}

// The address of a path on the server of an entry: the scheme of its port, and the port itself
// unless it is the scheme's own, since the server listens there.
std::string ServerUrl(const std::string& entry, const char* path) {
  const bool https = IsHttpsEntry(entry);
  const std::string port = PortOf(entry);
  const bool ownPort = port.empty() || port == (https ? kHttpsPort : kHttpPort);
  return (https ? "https://" : "http://") + AddressOf(entry) + (ownPort ? "" : ":" + port) + path;
}

}  // namespace

void QVSdkSystemCheck::CheckNetwork() {
  QVStringVector servers;
  CollectServers(servers);
  Report(kSeparatorLine, false);

  Report(L("SDKM128"), false);
  const bool pinged = PingServers(servers);
  Report(L("SDKM129"), false);
  Report(kSeparatorLine, false);
  if (!pinged) return;

  Report(L("SDKM130"), false);
  const bool tested = TestServers(servers);
  Report(L("SDKM131"), false);
  Report(kSeparatorLine, false);
  if (!tested) return;

  Report(L("SDKM134"), false);
  const bool measured = TestDownloadSpeed(servers);
  Report(L("SDKM135"), false);
  Report(kSeparatorLine, false);
  if (!measured) return;

  Report(L("SDKM132"), false);
  TestMtu();
  Report(L("SDKM133"), false);
  Report(kSeparatorLine, false);
}

void QVSdkSystemCheck::CollectServers(QVStringVector& list) {
  if (Terminated()) return;
  QVPropertyVector records;
  services_->SettingRecords("hosts", records);
  std::map<std::string, std::string> table;  // name -> entry, names in byte order
  for (QVProperty& record : records) table[record["name"]] = record["host"];

  std::string text;
  if (services_->AnyUserLoggedIn()) {
    std::string name = services_->SettingValue("connect", "SelectedName");
    if (IsBlank(name) || IsBlank(table[name])) {
      name = records.empty() ? std::string() : std::string(records.front()["name"]);
    }
    text = L("SDKM124") + kCrLf + kCrLf + L("SDKM126");
    // With no server in the settings there is nothing to test.
    if (!records.empty()) {
      text += name + "=" + table[name];
      list.push_back(table[name]);
    }
    text += kCrLf;
  } else {
    text = L("SDKM125") + kCrLf + kCrLf + L("SDKM127") + kCrLf;
    for (const auto& [name, entry] : table) {
      text += name + "=" + entry + kCrLf;
      list.push_back(entry);
    }
  }
  Report(text, false);
}

bool QVSdkSystemCheck::PingServers(QVStringVector& list) {
  QVStringVector kept;
  for (const QVString& entry : list) {
    if (Terminated()) return false;
    const std::string address = AddressOf(entry);
    std::string output;
    bool answered = false;
    if (RunCheckCommand(syscheck::PingCommand(address), output, false)) {
      answered = output.find("100%") == std::string::npos;
      Report(output, !answered);
    } else if (probes::SafeOperand(address)) {
      // No ping program: whether the server takes a connection on its port tells as much.
      const std::string port = PortOf(entry).empty() ? kHttpsPort : PortOf(entry);
      std::string reason;
      answered = services_->ConnectTcp(address, port, reason);
      const std::string server = address + ":" + port;
      Report(answered ? L("SDKM276  ;" + server) : L("SDKM277  ;" + server) + reason, !answered);
    } else {
      continue;
    }
    if (answered) {
      kept.push_back(entry);
      continue;
    }
    if (Terminated()) return false;
    std::string route;
    if (RunCheckCommand(syscheck::TraceRouteCommand(address), route, false)) Report(route, true);
  }
  list.clear();
  AppendStrings(list, kept);
  return true;
}

bool QVSdkSystemCheck::TestServers(const QVStringVector& list) {
  const std::string proxy = services_->ProxySetting();
  // The address the login fetches the list from; one it would refuse is not asked.
  const HostListAddress listAddress = services_->ServerListAddress();
  std::string listReply = listAddress.refusal.empty() ? std::string() : L(listAddress.refusal);
  const bool listAnswered =
      listAddress.refusal.empty() && services_->RequestUrl(listAddress.url, proxy, listReply);
  Report((listAnswered ? L("SDKM118") : L("SDKM119") + listReply) + kCrLf, false);

  for (const QVString& entry : list) {
    if (Terminated()) return false;
    if (entry.find(':') == std::string::npos) continue;
    const std::string address = AddressOf(entry);
    const std::string url = ServerUrl(entry, kTestPagePath);
    std::string first;
    for (int number = 1; number <= kTestRequests; ++number) {
      std::string reply;
      const bool answered = services_->RequestUrl(url, proxy, reply);
      if (!answered || reply.find("ClientIp") == std::string::npos) {
        Report(L("SDKM120  ;" + address) + TrimText(reply) + kCrLf, true);
        break;
      }
      if (!first.empty() && reply != first) {
        QVProperty before(first, ",");
        QVProperty now(reply, ",");
        if (before["ClientIp"] != now["ClientIp"]) {
          Report(L("SDKM121  ;" + address) + kCrLf, true);
        } else if (before["ServerNo"] != now["ServerNo"]) {
          Report(L("SDKM122  ;" + address) + kCrLf, true);
          for (int trace = 0; trace < kTraceRepeats; ++trace) {
            std::string route;
            RunCheckCommand(syscheck::TraceRouteCommand(address), route, true);
          }
        }
        break;
      }
      if (first.empty()) first = reply;
      Report(L("SDKM156  ;" + address) + kFullWidthColon + reply + " " +
                 L("SDKM157  ;" + std::to_string(number)),
             false);
      if (number == kTestRequests) Report(L("SDKM123  ;" + address) + kCrLf, false);
    }
  }
  return true;
}

bool QVSdkSystemCheck::TestDownloadSpeed(const QVStringVector& list) {
  const std::string proxy = services_->ProxySetting();
  for (const QVString& entry : list) {
    if (Terminated()) return false;
    std::string reply;
    const bool answered = services_->RequestUrl(entry, proxy, reply);
    std::string text;
    if (answered) {
      const std::string speed = services_->MeasureDownloadSpeed(ServerUrl(entry, kSpeedTestPath));
      text = L("SDKM161") + entry + L("SDKM162") + speed;
    } else {
      text = L("SDKM160") + entry + kFullWidthColon + reply;
    }
    Report(TrimText(text), !answered);
  }
  return true;
}

bool QVSdkSystemCheck::TestMtu() {
  if (Terminated()) return false;
  QVStringVector gateways;
  if (!CollectGateways(gateways)) {
    Report(L("SDKM155"), false);
  } else if (gateways.empty()) {
    Report(L("SDKM117"), false);
  } else {
    for (const QVString& gateway : gateways) {
      std::string output;
      RunCheckCommand(syscheck::FullPacketPingCommand(gateway.Trim()), output, true);
    }
  }
  return true;
}

bool QVSdkSystemCheck::CollectGateways(QVStringVector& list) {
  std::vector<std::string> gateways;
  if (!services_->ReadGateways(gateways)) return false;
  for (const std::string& gateway : gateways) {
    if (!IsBlank(gateway) && gateway != "0.0.0.0") list.push_back(gateway);
  }
  return true;
}

bool QVSdkSystemCheck::RunCheckCommand(const probes::CommandLine& command, std::string& output,
                                       bool reportOutput) {
  Report(probes::CommandText(command), false);
  std::string text;
  if (!RunProbeCommand(command, text)) return false;
  output = text;
  if (reportOutput) Report(output, false);
  return true;
}

bool QVSdkSystemCheck::RunProbeCommand(const probes::CommandLine& command, std::string& output) {
  // The last argument of every command of the check is an address from the settings: one that
  // a program would read as an option is not run.
  std::string text;
  const bool started = (command.size() < 2 || probes::SafeOperand(command.back())) &&
                       services_->RunCommand(command, text, [this] { return Terminated(); });
  if (!started) {
    Report(L(std::string(kProgramNotStartedId) + "  ;" +
             (command.empty() ? std::string() : command.front())),
           false);
    return false;
  }
  output = text;
  return true;
}
