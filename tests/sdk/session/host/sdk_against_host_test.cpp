// libQVSDK.so as an application loads it, over the built libQVBase.so and libQVCom.so, against
// the simulated bank host on loopback: the module's Login runs the base module's online login
// dialog (scripted), which fetches the server list, opens the secure channel and downloads the
// property files; the module then reads the finance formats among them. GetSysInfo and Logout
// follow on the same thread. The installation has no flow definition folder: the first login makes
// it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "base_module_environment.h"
#include "host/login_host_setup.h"
#include "hostsim/server/host_server.h"
#include "hostsim/transactions/fixed_width_calls.h"
#include "hostsim/transactions/login_transactions.h"
#include "installation/built_paths.h"
#include "platform/scripted_login_dialogs.h"
#include "qvplatform/settings.h"
#include "qvsdk/qvsdk.h"

namespace {

using GetSysInfoFn = int32_t (*)(const char*, char**, int32_t*, char*);
using LoginFn = int32_t (*)(const char*, int32_t, char*);

class SdkHostEnvironment {
 public:
  static SdkHostEnvironment& Get() {
    static SdkHostEnvironment* environment = new SdkHostEnvironment();
    return *environment;
  }

  hostsim::HostSim& host() { return host_; }
  const std::string& Server() const { return server_; }

  LoginFn login = nullptr;
  QvSdkStatusFn logout = nullptr;
  GetSysInfoFn getSysInfo = nullptr;
  QvSdkFreeBufferFn freeBuffer = nullptr;

 private:
  SdkHostEnvironment() : installation_(base_test::BasePlan(qvtest::modules::kQvCom)) {
    ::testing::AddGlobalTestEnvironment(new base_test::FolderRemoval(installation_.root()));
    server_ = base_test::StartLoginHost(host_, installation_);
    module_ = dlopen(QV_QVSDK_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (module_ == nullptr) throw std::runtime_error(dlerror());
    const auto init = Bind<QvSdkInitFn>("Init");
    login = Bind<LoginFn>("Login");
    logout = Bind<QvSdkStatusFn>("Logout");
    getSysInfo = Bind<GetSysInfoFn>("GetSysInfo");
    freeBuffer = Bind<QvSdkFreeBufferFn>("FreeBuffer");
    char message[QVSDK_MESSAGE_SIZE] = {};
    if (init(base_test::kAppName, 5, message) != 0) ADD_FAILURE() << message;
    // Pinned: the module unloads the base module at the process's end, and what the base module
    // still holds would then look lost to the leak checker.
    if (dlopen(installation_.File("Bin/libQVBase.so").c_str(),
               RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) == nullptr) {
      ADD_FAILURE() << "the base module is not loaded";
    }
  }

  template <typename Fn>
  Fn Bind(const char* name) {
    void* entry = dlsym(module_, name);
    if (entry == nullptr) throw std::runtime_error(std::string("missing export ") + name);
    return reinterpret_cast<Fn>(entry);
  }

  qvtest::TestInstallation installation_;
  hostsim::HostSim host_{platform::ReadSetting("ChannelKeyExpansionLabel")};
  std::string server_;
  void* module_ = nullptr;
};

TEST(SdkAgainstHostTest, DialogLoginGetSysInfoAndLogoutThroughTheModule) {
  SdkHostEnvironment& env = SdkHostEnvironment::Get();
  auto dialogs = std::make_shared<qvtest::ScriptedLoginDialogs>();
  qvtest::ScopedLoginDialogs installed{dialogs};
  const hostsim::TestUser& user = hostsim::TestUsers().front();
  dialogs->OnlineLogins().push_back({user.loginName, user.typedPassword, "", false});

  char message[QVSDK_MESSAGE_SIZE] = {};
  ASSERT_EQ(env.login("", -1, message), 0) << message;
  EXPECT_EQ(env.host().Handshakes(), 1);
  const auto requests = hostsim::FixedWidthRequests(env.host());
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.front().interfaceName, "NTUSRLGN");

  char* info = nullptr;
  int32_t length = -1;
  ASSERT_EQ(env.getSysInfo("SYSTYP=USRINF ;", &info, &length, message), 0) << message;
  ASSERT_NE(info, nullptr);
  const std::string text(info, static_cast<size_t>(length));
  EXPECT_EQ(env.freeBuffer(info, message), 0) << message;
  EXPECT_NE(text.find("LGNNAM=" + user.loginName), std::string::npos) << text;

  EXPECT_EQ(env.logout(message), 0) << message;
  // Logged out: GetSysInfo of the user now fails.
  info = nullptr;
  EXPECT_NE(env.getSysInfo("SYSTYP=USRINF ;", &info, &length, message), 0);
  if (info != nullptr) env.freeBuffer(info, message);
}

}  // namespace
