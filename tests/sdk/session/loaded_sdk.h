// libQVSDK.so as an application sees it: a temporary installation (the built gdm and QVCrypt,
// the QVBase and QVCom doubles, the resource databases with the interface tests' resource.fld,
// English texts) and the module loaded by its path, its exports bound by name. The QVBase double
// is scripted through its control exports once the module has loaded it.
//
// One per test process (the module is never unloaded, as in an application): make it in
// SetUpTestSuite and keep it until the process ends.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "comm/qvcom_double_client.h"
#include "installation/test_installation.h"
#include "qvsdk/qvsdk.h"

namespace session_test {

using GetSysInfoFn = int32_t (*)(const char*, char**, int32_t*, char*);
using VerifySignatureFn = int32_t (*)(const char*, const char*, char*);
using SetConfigFn = int32_t (*)(int32_t, char*);
using LoginFn = int32_t (*)(const char*, int32_t, char*);

class LoadedSdk {
 public:
  LoadedSdk()
      : installation_(qvtest::InstallationPlan()
                          .Named("qv_session")
                          .Folders({"SysData", "SysProp", "SysProp/formats", "Temp", "Data", "Log"})
                          .With(qvtest::modules::kGdm)
                          .With(qvtest::modules::kQvCrypt)
                          .With(qvtest::modules::kQvComDouble)
                          .With(qvtest::modules::kQvBaseDouble)
                          .With({QV_SYSDATA_RESOURCE_DB, "SysData/resource.db"})
                          .With({QV_SYSDATA_RESOURCE_CLI, "SysData/resource.cli"})
                          .With({QV_SYSDATA_RESOURCE_SVR, "SysData/resource.svr"})
                          .With({QV_SYSDATA_RESOURCE_VCL, "SysData/resource.vcl"})
                          .With({QV_TEST_RESOURCE_FLD, "SysData/resource.fld"})
                          .ApplicationValue("Language", "English")
                          .InstallPathValue()) {
    module_ = dlopen(QV_QVSDK_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (module_ == nullptr) throw std::runtime_error(dlerror());
    init = Bind<QvSdkInitFn>("Init");
    login = Bind<LoginFn>("Login");
    logout = Bind<QvSdkStatusFn>("Logout");
    setAlive = Bind<QvSdkStatusFn>("SetAlive");
    setConfig = Bind<SetConfigFn>("SetConfig");
    getSysInfo = Bind<GetSysInfoFn>("GetSysInfo");
    verifySignature = Bind<VerifySignatureFn>("VerifySignature");
    xmlComm = Bind<QvSdkXmlCommFn>("XmlComm");
    freeBuffer = Bind<QvSdkFreeBufferFn>("FreeBuffer");
    char message[QVSDK_MESSAGE_SIZE] = {};
    if (init("QvSdk", 5, message) != 0) throw std::runtime_error(message);
    base_ = dlopen(installation_.File("Bin/libQVBase.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (base_ == nullptr) throw std::runtime_error("the QVBase double is not loaded");
    script_ = BindBase<void (*)(const char*, int32_t, const char*, const char*, int32_t)>(
        "QvBaseDoubleScript");
    facts_ = BindBase<void (*)(const char*)>("QvBaseDoubleSetLoginFacts");
    lastInput_ = BindBase<void (*)(char*, int32_t)>("QvBaseDoubleLastInput");
    // The double keeps its state for the whole process: pinned, so that QVBase's unloading at
    // the end leaves it (and what it holds) in place.
    const std::string comPath = installation_.File("Bin/libQVCom.so");
    if (dlopen(comPath.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) == nullptr) {
      throw std::runtime_error("the QVCom double is not loaded");
    }
    com_ = std::make_unique<qvtest::QvComDouble>(qvtest::QvComDouble::Loaded());
  }

  // The QVBase double: an entry's scripted answer, the facts of the next logins, the last input.
  void Script(const char* entry, int32_t result, const std::string& message) {
    script_(entry, result, message.c_str(), "", 0);
  }
  void ForgetScripts() { script_(nullptr, 0, nullptr, nullptr, 0); }
  void SetLoginFacts(const std::string& facts) { facts_(facts.c_str()); }
  std::string LastBaseInput() {
    char buffer[1024] = {};
    lastInput_(buffer, sizeof buffer);
    return buffer;
  }
  qvtest::QvComDouble& com() { return *com_; }
  qvtest::TestInstallation& installation() { return installation_; }

  QvSdkInitFn init = nullptr;
  LoginFn login = nullptr;
  QvSdkStatusFn logout = nullptr;
  QvSdkStatusFn setAlive = nullptr;
  SetConfigFn setConfig = nullptr;
  GetSysInfoFn getSysInfo = nullptr;
  VerifySignatureFn verifySignature = nullptr;
  QvSdkXmlCommFn xmlComm = nullptr;
  QvSdkFreeBufferFn freeBuffer = nullptr;

 private:
  template <typename Fn>
  Fn Bind(const char* name) {
    void* entry = dlsym(module_, name);
    if (entry == nullptr) throw std::runtime_error(std::string("missing export ") + name);
    return reinterpret_cast<Fn>(entry);
  }
  template <typename Fn>
  Fn BindBase(const char* name) {
    void* entry = dlsym(base_, name);
    if (entry == nullptr) throw std::runtime_error(std::string("missing control ") + name);
    return reinterpret_cast<Fn>(entry);
  }

  qvtest::TestInstallation installation_;
  void* module_ = nullptr;
  void* base_ = nullptr;
  void (*script_)(const char*, int32_t, const char*, const char*, int32_t) = nullptr;
  void (*facts_)(const char*) = nullptr;
  void (*lastInput_)(char*, int32_t) = nullptr;
  std::unique_ptr<qvtest::QvComDouble> com_;
};

// One export call's result and message.
struct Outcome {
  int32_t result = 0;
  std::string message;
};

}  // namespace session_test
