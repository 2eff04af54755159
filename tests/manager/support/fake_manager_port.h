// A ManagerPort for tests: options from a table, logs recorded as lines, bindings made by a
// FakeSdk, and a processing function that the test chooses (by default it answers every request
// with "<echo>" + request). Error packets are "ERR <code> <text>".
//
// Threads: every member is guarded; sessions and service threads call it at once.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "manager/core/port/manager_port.h"
#include "support/fake_sdk.h"

class FakeManagerPort final : public ManagerPort {
 public:
  using Processor = std::function<std::string(const std::string& request, RequestValues& values)>;

  explicit FakeManagerPort(FakeSdk* sdk = nullptr) : sdk_(sdk) {}

  void SetOption(const std::string& name, const std::string& value);
  void SetProcessor(Processor processor);
  // Requests from any other client address are answered with the error packet of SDKM035, as
  // the client-address check answers them, and ClientAllowed refuses it; empty: every client is
  // allowed.
  void SetAllowedClient(const std::string& address);
  std::vector<std::string> SysLog() const;
  std::vector<std::string> TraceLog() const;
  std::vector<std::string> Sent() const;      // LogSend's sent texts
  std::vector<std::string> Received() const;  // LogReceive's and HandleRequest's request texts
  bool SysLogContains(const std::string& part) const;
  std::atomic<int32_t> failed_requests{0};
  std::atomic<int32_t> relogin_interval_ms{0};
  // The time each address check takes: the service asks it on its accepting thread for every
  // new connection, so a slow one stands for a service whose accepting thread is starved.
  std::atomic<int32_t> address_check_us{0};
  // Off: the request and sent texts are not kept (tests of the memory that requests leave).
  std::atomic<bool> record_texts{true};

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
  int32_t ReloginIntervalMs() override { return relogin_interval_ms.load(); }
  std::unique_ptr<SdkBinding> CreateSdkBinding(const std::string& app_name) override;

 private:
  FakeSdk* const sdk_;
  mutable std::mutex lock_;
  std::map<std::string, std::string> options_;
  Processor processor_;
  std::string allowed_client_;
  std::vector<std::string> sys_log_;
  std::vector<std::string> trace_log_;
  std::vector<std::string> sent_;
  std::vector<std::string> received_;
};
