// A scripted QVSDK for session tests: every binding a FakeManagerPort makes forwards to one
// FakeSdk, which answers from its script and records the calls. The XmlComm answer is a function
// so that a test can block a request inside QVSDK or check the gate.
//
// Threads: the script may be changed while sessions call; every member is guarded.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "manager/core/binding/sdk_binding.h"

class FakeSdk {
 public:
  using XmlCommHandler =
      std::function<int32_t(const std::string& request, std::string& reply, std::string& message)>;

  // ---- script ----
  std::atomic<int32_t> set_alive_result{1};  // not alive: every session logs in
  std::atomic<int32_t> login_result{0};
  std::atomic<int32_t> sys_info_result{0};
  std::atomic<bool> binding_fails{false};  // CreateSdkBinding raises SDKM000
  // A binding whose login succeeded answers SetAlive with 0 (else set_alive_result holds).
  std::atomic<bool> alive_after_login{false};
  void SetLoginMessage(const std::string& message);
  // The USRINF text GetSysInfo returns; empty: no text.
  void SetUserInfo(const std::string& text);
  void SetXmlComm(XmlCommHandler handler);
  // Runs inside Login (the gate's units are then held).
  void SetLoginHook(std::function<void()> hook);
  // The answer of SetConfig (type, message); empty: 0 with no text.
  void SetConfigHandler(std::function<int32_t(int32_t type, std::string& message)> handler);

  // ---- record ----
  std::atomic<int32_t> logins{0};
  std::atomic<int32_t> logouts{0};
  std::atomic<int32_t> set_alives{0};
  std::atomic<int32_t> xml_comms{0};
  std::atomic<int32_t> frees{0};
  std::atomic<int32_t> bindings{0};  // bindings made and not yet freed
  std::vector<std::string> LoginParameters() const;
  std::vector<std::string> Requests() const;
  // The types SetConfig was called with.
  std::vector<int32_t> ConfigTypes() const;

  std::unique_ptr<SdkBinding> MakeBinding();

  // For the bindings.
  int32_t Login(const std::string& parameters, std::string& message);
  int32_t GetSysInfo(char** text, int32_t* length, std::string& message);
  int32_t XmlComm(const std::string& request, char** reply, int32_t* length, std::string& message);
  int32_t SetConfig(int32_t type, std::string& message);

 private:
  mutable std::mutex lock_;
  std::string login_message_;
  std::string user_info_ = "LGNNAM=ann ;USRNAM=Ann ;CORNBR=C1 ;";
  XmlCommHandler xml_comm_;
  std::function<void()> login_hook_;
  std::function<int32_t(int32_t, std::string&)> config_;
  std::vector<int32_t> config_types_;
  std::vector<std::string> login_parameters_;
  std::vector<std::string> requests_;
};
