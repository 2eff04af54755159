// The legacy C functions' tests: the legacy bodies' fixture (QVCom double, system parameter
// tables, user ALICE) with the module counted as started (the QVBase double bound as g_QVBase, the
// system information) and ALICE logged in online, so that the functions' readiness and frequency
// checks pass as in a running module.
#pragma once

#include <string>

#include "framework/bindings/t_qv_base.h"
#include "framework/system/sys_info.h"
#include "framework/system/t_user_info.h"
#include "legacy_fixture.h"
#include "sdk/module/module_startup.h"

namespace legacy_api_test {

inline constexpr int kArraySize = 65536;

class LegacyApiFixture : public legacy_test::LegacyFixture {
 protected:
  LegacyApiFixture() {
    qvtest::TestInstallation& installation = env_.installation();
    installation.Install(qvtest::modules::kQvBaseDouble);
    installation.SetApplicationValue("InstallPath", installation.install());
    g_QVBase = new TQVBase("QvSdk");
    g_SysInfo = new SysInfo();
    TUserInfo().SetStatus(1);
  }
  ~LegacyApiFixture() override {
    delete g_SysInfo;
    g_SysInfo = nullptr;
    delete g_QVBase;
    g_QVBase = nullptr;
  }

  // The message buffer's text after a call.
  std::string message() const { return message_; }

  char message_[256] = {};
};

}  // namespace legacy_api_test
