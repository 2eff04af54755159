// The statistics thread's environment in the program: gdm's container attachment, the manager's
// SysLog.txt and TraceLog.txt, the application's registry key, the settings file, the proxy
// setting and QVCom's HttpCom on the binding passed in.
#pragma once

#include <functional>
#include <string>

#include "manager/monitoring/stats/statistics_environment.h"

class TQVCom;

// The first adapter's hardware address (loopback left out) as 12 upper-case hexadecimal digits;
// "" when the adapters cannot be listed or none has a 6-byte address.
std::string FirstAdapterAddress();

// A short text of the running system: its name, release and machine ("Linux 6.1.0 x86_64").
std::string KernelVersionText();

class SystemStatisticsEnvironment : public StatisticsEnvironment {
 public:
  // com gives QVCom's binding at each post (not owned; null: the post fails with a text saying
  // so); by default the process's g_QVCom. os_text: the operating-system text.
  explicit SystemStatisticsEnvironment(std::function<TQVCom*()> com = ProcessQVCom,
                                       std::function<std::string()> os_text = KernelVersionText);

  static TQVCom* ProcessQVCom();

  void AttachToMainThread(uint32_t main_thread_id) override;
  int64_t Now() override;
  void WriteTraceLog(const std::string& text, int level) override;
  void WriteSysLog(const std::string& text, int level) override;
  std::string ProductVersion() override;
  std::string OsVersionText() override;
  std::string MacAddress() override;
  std::string ProxySetting() override;
  QVPropertyVector ServerRecords() override;
  std::string SelectedServerName() override;
  bool Post(const std::string& server, const std::string& path, const std::string& proxy,
            const std::string& data, std::string& reply, std::string& error) override;

 private:
  std::function<TQVCom*()> com_;
  std::function<std::string()> os_text_;
};
