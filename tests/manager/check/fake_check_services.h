// Services of the system check for tests: a fixed clock, registry keys, settings, scripted
// programs and HTTP answers, recorded requests and check-log writes. Tests set the fields before
// the thread starts and read the records once it is idle again (or under the fake's lock through
// the accessors).
#pragma once

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "framework/types/t_exception.h"
#include "manager/monitoring/check/check_services.h"

class FakeCheckServices final : public syscheck::SystemCheckServices {
 public:
  struct Program {
    bool started = true;
    std::string output;
  };
  // Runs instead of a scripted answer when set (for programs that block or end the check).
  using CommandHook = std::function<bool(const probes::CommandLine&, std::string& output,
                                         const probes::CancelCheck& cancel)>;

  // ---- the scripts ----
  int64_t now = 1700000000000;
  std::string displayTime = "2024-01-31 08:05:09";
  std::map<std::pair<platform::RegRoot, std::string>, QVProperty> keys;
  QVProperty application;
  std::string proxy = "PROXYAUTO";
  std::string osText = "Debian GNU/Linux 12(Linux 6.1), 64-bit";
  bool hostsReadable = true;
  std::string hosts = "  127.0.0.1 localhost  \n";
  QVPropertyVector hostRecords;
  std::map<std::string, std::string> connect;  // SelectedName
  bool loggedIn = false;
  // By command text; a command without a script runs and writes nothing.
  std::map<std::string, Program> programs;
  CommandHook commandHook;
  // By "host:port": the ports that take a connection; any other is refused.
  std::vector<std::string> connectable;
  HostListAddress serverList{"https://bank.example/QuayView/QVHOSTS2.TXT", ""};
  // By URL: the answers of successive requests (the last one repeats); a URL without a script
  // fails with "no answer".
  std::map<std::string, std::vector<std::pair<bool, std::string>>> answers;
  std::map<std::string, std::string> speeds;
  bool gatewaysReadable = true;
  std::vector<std::string> gateways;
  // Raised by SettingRecords when not empty.
  std::string settingsFailure;

  // ---- what happened ----
  std::vector<std::string> Commands() const { return Locked(commands_); }
  std::vector<std::string> Requests() const { return Locked(requests_); }
  std::vector<std::string> Connections() const { return Locked(connections_); }
  std::vector<std::string> CheckLog() const { return Locked(checkLog_); }
  uint32_t attachedTo = 0;
  // Waits until the check log holds count writes.
  bool WaitForCheckLog(size_t count, int timeoutMs) {
    std::unique_lock guard(lock_);
    return written_.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                             [&] { return checkLog_.size() >= count; });
  }

  // ---- SystemCheckServices ----
  void AttachToMainThread(uint32_t mainThreadId) override { attachedTo = mainThreadId; }
  int64_t ServerTimeMs() override { return now; }
  std::string ServerDisplayTime() override { return displayTime; }
  bool ReadRegistryKey(platform::RegRoot root, const std::string& path, QVProperty& out) override {
    auto found = keys.find({root, path});
    if (found == keys.end()) return false;
    for (const auto& [name, value] : found->second) out[name] = value;
    return true;
  }
  bool ReadAppRegistryKey(const std::string& subKey, QVProperty& out) override {
    if (subKey != "Application") return false;
    for (const auto& [name, value] : application) out[name] = value;
    return true;
  }
  std::string ProxySetting() override { return proxy; }
  std::string OSVersionText() override { return osText; }
  bool ReadHostsFile(std::string& content) override {
    if (!hostsReadable) return false;
    content = hosts;
    return true;
  }
  void SettingRecords(const std::string& setting, QVPropertyVector& out) override {
    if (!settingsFailure.empty()) throw TException(settingsFailure);
    if (setting == "hosts") out = hostRecords;
  }
  std::string SettingValue(const std::string& setting, const std::string& field) override {
    if (setting != "connect") return {};
    auto found = connect.find(field);
    return found != connect.end() ? found->second : std::string();
  }
  bool AnyUserLoggedIn() override { return loggedIn; }
  bool RunCommand(const probes::CommandLine& command, std::string& output,
                  const probes::CancelCheck& cancel) override {
    const std::string text = probes::CommandText(command);
    {
      std::lock_guard guard(lock_);
      commands_.push_back(text);
    }
    if (commandHook) return commandHook(command, output, cancel);
    auto found = programs.find(text);
    if (found == programs.end()) return true;
    if (!found->second.started) return false;
    output += found->second.output;
    return true;
  }
  bool ConnectTcp(const std::string& host, const std::string& port, std::string& reason) override {
    const std::string server = host + ":" + port;
    {
      std::lock_guard guard(lock_);
      connections_.push_back(server);
    }
    if (std::find(connectable.begin(), connectable.end(), server) != connectable.end()) return true;
    reason = "Connection refused";
    return false;
  }
  HostListAddress ServerListAddress() override { return serverList; }
  bool RequestUrl(const std::string& url, const std::string& proxyText,
                  std::string& reply) override {
    size_t index = 0;
    {
      std::lock_guard guard(lock_);
      requests_.push_back(url + " via " + proxyText);
      index = asked_[url]++;
    }
    auto found = answers.find(url);
    if (found == answers.end() || found->second.empty()) {
      reply = "no answer";
      return false;
    }
    const auto& answer = found->second[std::min(index, found->second.size() - 1)];
    reply = answer.second;
    return answer.first;
  }
  std::string MeasureDownloadSpeed(const std::string& url) override {
    auto found = speeds.find(url);
    return found != speeds.end() ? found->second : "Unknow";
  }
  bool ReadGateways(std::vector<std::string>& out) override {
    if (!gatewaysReadable) return false;
    out = gateways;
    return true;
  }
  void WriteCheckLog(const std::string& text) override {
    {
      std::lock_guard guard(lock_);
      checkLog_.push_back(text);
    }
    written_.notify_all();
  }

 private:
  std::vector<std::string> Locked(const std::vector<std::string>& list) const {
    std::lock_guard guard(lock_);
    return list;
  }

  mutable std::mutex lock_;
  std::condition_variable written_;
  std::vector<std::string> commands_;
  std::vector<std::string> requests_;
  std::vector<std::string> connections_;
  std::vector<std::string> checkLog_;
  std::map<std::string, size_t> asked_;
};
