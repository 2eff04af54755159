// The fixture of the host-call tests: the QVCom double in a temporary installation (with gdm, the
// crypto library and a registry of its own), a TQVCom on it as g_QVCom, table-backed interface
// definitions, a manual frequency clock, a language layer that knows SDK0026, a TGlobalVar and a
// logged-in user ALICE whose CFrequency is registered.
//
// HostCallFixtureOn<Base> builds the same on any base that offers the QVCom installation as env_
// (a qvtest::QvComTestEnvironment): HostCallFixture is it on the double's fixture; the request-flow
// suite builds it on a back end of its parameter (flow/bank_fixture.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bindings/qvcom_test_environment.h"
#include "common/fake_language_layer.h"
#include "framework/bindings/t_qv_com.h"
#include "framework/system/t_base_info.h"
#include "framework/system/t_user_info.h"
#include "packets/packet_test_doubles.h"
#include "qvplatform/registry.h"
#include "qvplatform/settings.h"
#include "sdk/hostcall/call_frequency.h"
#include "sdk/hostcall/global_var.h"
#include "sdk/hostcall/host_call_definitions.h"

namespace hostcall_test {

// A clock that moves only when told to; a wait moves it forward and is recorded.
class ManualClock : public FrequencyClock {
 public:
  uint64_t Now() const override { return now_.load(); }
  void Sleep(uint64_t milliseconds) const override {
    slept_ += milliseconds;
    now_ += milliseconds;
  }
  void Advance(uint64_t milliseconds) { now_ += milliseconds; }
  uint64_t Slept() const { return slept_.load(); }

 private:
  mutable std::atomic<uint64_t> now_{5};
  mutable std::atomic<uint64_t> slept_{0};
};

inline constexpr char kSdk0026Text[] = "SDK0026: calls come too often";

template <typename Base>
class HostCallFixtureOn : public Base {
 protected:
  HostCallFixtureOn() {
    g_QVCom = new TQVCom(this->env_.module());
    g_GlobalVar = new TGlobalVar();
    previousDefinitions_ = SetHostCallDefinitions(&definitions_);
    previousClock_ = SetFrequencyClock(&clock_);
    layer_->AddMessage("SDK0026", "calls come too often");
    for (int type : {FREQ_QUERY, FREQ_OPERATE, FREQ_NOTIFY}) SetMinimumInterval(type, 0);
    TBaseInfo().SetAppName("QVSDK");
    LogIn("ALICE");
  }

  ~HostCallFixtureOn() override {
    UserFrequencies::Clear();
    for (int type : {FREQ_QUERY, FREQ_OPERATE, FREQ_NOTIFY}) SetMinimumInterval(type, 0);
    SetFrequencyClock(previousClock_);
    SetHostCallDefinitions(previousDefinitions_);
    delete g_GlobalVar;
    g_GlobalVar = nullptr;
    delete g_QVCom;
    g_QVCom = nullptr;
  }

  // The calling thread's user becomes name, with a CFrequency of its own.
  void LogIn(const std::string& name) {
    TUserInfo().SetLoginName(name);
    UserFrequencies::Add(name);
  }

  // A transaction code whose request passes the field check: defined, without input interfaces.
  void Define(const QVString& code) {
    QVProperty row;
    row["reqtid"] = code;
    definitions_.requests[code].push_back(row);
    definitions_.interfaces[code + "/I"];
  }

  // The output interfaces of code, in row order.
  void DefineOutputs(const QVString& code, const std::vector<std::string>& sections) {
    QVPropertyVector& rows = definitions_.interfaces[code + "/O"];
    for (const std::string& section : sections) {
      QVProperty row;
      row["reqtid"] = code;
      row["itfcid"] = section;
      row["itfdir"] = "O";
      rows.push_back(row);
    }
  }

  void SetRegistryValue(const char* key, const std::string& name, const std::string& value) {
    this->env_.registry().CreateKey(platform::kHKeyLocalMachine, key);
    this->env_.registry().SetValue(platform::kHKeyLocalMachine, key,
                                   platform::RegValue::Sz(name, value));
  }
  void SetOption(const std::string& name, const std::string& value) {
    SetRegistryValue("SOFTWARE\\ZRT\\QvSdk\\Options", name, value);
  }
  void SetSetting(const std::string& name, const std::string& value) {
    SetRegistryValue("SOFTWARE\\ZRT\\QvSdk\\Settings", name, value);
  }

  FakeInterfaceDefinitions definitions_;
  ManualClock clock_;
  std::shared_ptr<FakeLanguageLayer> layer_ = std::make_shared<FakeLanguageLayer>(936);
  ScopedLanguageLayer scopedLayer_{layer_};

 private:
  const InterfaceDefinitions* previousDefinitions_ = nullptr;
  const FrequencyClock* previousClock_ = nullptr;
};

using HostCallFixture = HostCallFixtureOn<qvtest::QvComFixture>;

}  // namespace hostcall_test
