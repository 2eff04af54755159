// ProcessRequestPort: the ManagerPort of the program, over the manager's request processor
// (ProcessRequest, owned by the program's assembly and handed to the port before the services
// start), its logs, its options, its system parameters and its QVSDK binding.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>

#include "manager/core/port/manager_port.h"

namespace manager {
class TManagerGlobalVar;
}

class ProcessRequestPort final : public ManagerPort {
 public:
  // globals: the system parameters (RELOGIN_INTERVAL); not owned, may be null.
  explicit ProcessRequestPort(manager::TManagerGlobalVar* globals) : globals_(globals) {}

  // The processor the requests go to; not owned. Null (the start) answers every request with the
  // SDKM235 error packet; the owner sets null again before it destroys the processor. Any thread.
  void SetProcessor(manager::ProcessRequest* processor) { processor_.store(processor); }

  std::string HandleRequest(const std::string& request, const std::string& client) override;
  void LogReceive(const RequestValues& values, const std::string& request,
                  const std::string& client) override;
  std::string Process(const std::string& request, const std::string& client,
                      RequestValues& values) override;
  void LogSend(const RequestValues& values, const std::string& request, const std::string& sent,
               const std::string& client) override;
  bool ClientAllowed(const std::string& client) override;
  std::string BuildErrorPacket(const QVProperty& info, int32_t code, const std::string& text,
                               int32_t encoding) override;
  std::string GetOption(const std::string& name, const std::string& default_value,
                        bool store_default) override;
  void WriteSysLog(const std::string& text, int32_t level) override;
  void WriteTraceLog(const std::string& text, int32_t level) override;
  void AddSysLog(const std::string& text, int32_t level) override;
  int32_t ReloginIntervalMs() override;
  std::unique_ptr<SdkBinding> CreateSdkBinding(const std::string& app_name) override;

 private:
  manager::TManagerGlobalVar* const globals_;
  std::atomic<manager::ProcessRequest*> processor_{nullptr};
  // The check's two options as last read, and when: every accepted connection asks, so they are
  // read again at most every kCheckOptionsAge.
  std::mutex check_lock_;
  std::string check_;
  std::string check_list_;
  std::chrono::steady_clock::time_point check_read_{};
  bool check_known_ = false;
};
