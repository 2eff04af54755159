// A manager port for the benchmarks of the request services: it logs nothing, allows every
// client, makes an error packet of its text alone and reads every option as its default; what a
// benchmark answers (HandleRequest, Process) and binds is its own.
#pragma once

#include <memory>
#include <string>

#include "manager/core/port/manager_port.h"

class QuietManagerPort : public ManagerPort {
 public:
  void LogReceive(const RequestValues&, const std::string&, const std::string&) override {}
  void LogSend(const RequestValues&, const std::string&, const std::string&,
               const std::string&) override {}
  bool ClientAllowed(const std::string&) override { return true; }
  std::string BuildErrorPacket(const QVProperty&, int32_t, const std::string& text,
                               int32_t) override {
    return text;
  }
  std::string GetOption(const std::string&, const std::string& default_value, bool) override {
    return default_value;
  }
  void WriteSysLog(const std::string&, int32_t) override {}
  void WriteTraceLog(const std::string&, int32_t) override {}
  void AddSysLog(const std::string&, int32_t) override {}
  int32_t ReloginIntervalMs() override { return 0; }
  std::unique_ptr<SdkBinding> CreateSdkBinding(const std::string&) override { return nullptr; }
};
