// What the system check needs of the rest of the process, behind one interface so that the check
// runs against fakes in tests: the store, the clock, the registry, the settings file, the
// programs it runs, the HTTP requests and the log. ProcessCheckServices is the program's.
//
// Threads: every call runs on the check thread (AttachToMainThread first); implementations may
// block. Calls may raise TException; the check reports its text and ends the run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/system/host_list_address.h"
#include "framework/types/qv_property.h"
#include "framework/types/qv_property_vector.h"
#include "manager/monitoring/probes/console_command.h"
#include "qvplatform/registry.h"

class TQVCom;

namespace syscheck {

class SystemCheckServices {
 public:
  virtual ~SystemCheckServices() = default;

  // Makes the calling thread share the main thread's store container and host-communication
  // state. Failures are the caller's to ignore.
  virtual void AttachToMainThread(uint32_t mainThreadId) = 0;
  // The bank-adjusted clock: milliseconds since the epoch, and "yyyy-mm-dd hh:nn:ss".
  virtual int64_t ServerTimeMs() = 0;
  virtual std::string ServerDisplayTime() = 0;

  // Every value of a key into out (numbers as decimal text); false when the key is absent.
  virtual bool ReadRegistryKey(platform::RegRoot root, const std::string& path,
                               QVProperty& out) = 0;
  // The same for the application's own key's sub-key ("Application").
  virtual bool ReadAppRegistryKey(const std::string& subKey, QVProperty& out) = 0;
  // The communication proxy setting ("PROXYAUTO", "NONEPROXY" or address;port;password).
  virtual std::string ProxySetting() = 0;
  virtual std::string OSVersionText() = 0;
  // The hosts file's content; false when it cannot be read.
  virtual bool ReadHostsFile(std::string& content) = 0;

  // The records of a setting of the settings file, and one field of its first record.
  virtual void SettingRecords(const std::string& setting, QVPropertyVector& out) = 0;
  virtual std::string SettingValue(const std::string& setting, const std::string& field) = 0;
  // Whether at least one bank user is logged in.
  virtual bool AnyUserLoggedIn() = 0;

  virtual bool RunCommand(const probes::CommandLine& command, std::string& output,
                          const probes::CancelCheck& cancel) = 0;
  // Whether a TCP connection to the port of the host can be made (a bounded wait); the reason,
  // never empty, when it cannot.
  virtual bool ConnectTcp(const std::string& host, const std::string& port,
                          std::string& reason) = 0;
  // The address of the bank's server list as the login fetches it (host_list_address.h).
  virtual HostListAddress ServerListAddress() = 0;
  // One HTTP GET through the host communication library (":443" means HTTPS); the answer, or an
  // error description (never empty on failure), in reply.
  virtual bool RequestUrl(const std::string& url, const std::string& proxy, std::string& reply) = 0;
  virtual std::string MeasureDownloadSpeed(const std::string& url) = 0;
  // The default gateways; false when the adapters cannot be read.
  virtual bool ReadGateways(std::vector<std::string>& gateways) = 0;

  // Appends the text to the day's check log (and stores LastCheckTime).
  virtual void WriteCheckLog(const std::string& text) = 0;
};

// The program's services: the framework's store, registry, settings file and proxy setting, the
// probes, the given host communication binding (none: every request fails with a text saying
// so), the manager's check log, and the hosts file named by the setting SystemCheckHostsFile.
// Programs start through the given runner (by default the system's).
class ProcessCheckServices final : public SystemCheckServices {
 public:
  using LoggedInSource = std::function<bool()>;

  // com: not owned, may be null; anyUserLoggedIn: empty means nobody is logged in; runner: not
  // owned, outlives the services.
  explicit ProcessCheckServices(TQVCom* com = nullptr, LoggedInSource anyUserLoggedIn = {},
                                probes::CommandRunner& runner = probes::DefaultCommandRunner());

  void AttachToMainThread(uint32_t mainThreadId) override;
  int64_t ServerTimeMs() override;
  std::string ServerDisplayTime() override;
  bool ReadRegistryKey(platform::RegRoot root, const std::string& path, QVProperty& out) override;
  bool ReadAppRegistryKey(const std::string& subKey, QVProperty& out) override;
  std::string ProxySetting() override;
  std::string OSVersionText() override;
  bool ReadHostsFile(std::string& content) override;
  void SettingRecords(const std::string& setting, QVPropertyVector& out) override;
  std::string SettingValue(const std::string& setting, const std::string& field) override;
  bool AnyUserLoggedIn() override;
  bool RunCommand(const probes::CommandLine& command, std::string& output,
                  const probes::CancelCheck& cancel) override;
  bool ConnectTcp(const std::string& host, const std::string& port, std::string& reason) override;
  HostListAddress ServerListAddress() override;
  bool RequestUrl(const std::string& url, const std::string& proxy, std::string& reply) override;
  std::string MeasureDownloadSpeed(const std::string& url) override;
  bool ReadGateways(std::vector<std::string>& gateways) override;
  void WriteCheckLog(const std::string& text) override;

 private:
  TQVCom* com_;
  LoggedInSource anyUserLoggedIn_;
  probes::CommandRunner& runner_;
};

}  // namespace syscheck
