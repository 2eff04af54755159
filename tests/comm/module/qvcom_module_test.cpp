// The built libQVCom.so loaded from a temporary installation the way the system's modules load
// it, with the crypto library they hand to InitCom: InitCom's failures by the error-buffer rules,
// and the registry of main threads that only a successful InitCom (or the load) enters.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <string>
#include <thread>

#include "comm_installation.h"
#include "qvcom/qvcom_ordinals.h"
#include "qvplatform/literal_text.h"
#include "qvplatform/modules.h"
#include "qvplatform/threads.h"

namespace {

using platform::Cp936;

class QvComModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    com_ = platform::LoadModule("QVCom.dll");
    ASSERT_NE(com_, nullptr) << platform::LastModuleError().text;
    crypto_ = platform::LoadModule("QVCrypt.dll");
    ASSERT_NE(crypto_, nullptr) << platform::LastModuleError().text;
  }
  void TearDown() override {
    platform::FreeModule(crypto_);
    platform::FreeModule(com_);
  }

  template <typename Fn>
  Fn At(unsigned ordinal) {
    return reinterpret_cast<Fn>(platform::BindByOrdinal(com_, ordinal));
  }

  std::string InitCom(void* crypto, const std::string& parameters) {
    char error[kQvComErrorTextSize];
    std::memset(error, '#', sizeof error);
    EXPECT_EQ(At<QvComInitComFn>(kQvComOrdInitCom)(crypto, 1, parameters.c_str(), error), 0);
    return error;
  }

  std::string InitThreadGlobalData(uint32_t mainThread) {
    char error[kQvComErrorTextSize] = {};
    const int32_t result =
        At<QvComInitThreadGlobalDataFn>(kQvComOrdInitThreadGlobalData)(mainThread, error);
    return result == 1 ? "shared" : error;
  }

  std::string Parameters(const std::string& url) {
    return "APPNAM=QVSdk ;URL=" + url + " ;InstallPath=" + installation_.install() + " ;";
  }

  comm_test::CommInstallation installation_;
  platform::ModuleHandle com_ = nullptr;
  platform::ModuleHandle crypto_ = nullptr;
};

TEST_F(QvComModuleTest, InitComFailuresReachTheCallersBuffer) {
  EXPECT_EQ(InitCom(crypto_, Parameters("")),
            "QVCM001 " + Cp936(u8"通讯故障：请检查通讯设置和通讯线路是否正常"));
  // Port 1 of the loopback refuses at once: no bootstrap server answers.
  EXPECT_EQ(InitCom(crypto_, Parameters("127.0.0.1:1")),
            "QVCM001 " + Cp936(u8"通讯故障：请检查通讯设置和通讯线路是否正常"));

  ::setenv("QVCRYPT_DOUBLE_MISSING", "50", 1);
  platform::ModuleHandle lacking = platform::LoadModule("QvCryptDouble.dll");
  ASSERT_NE(lacking, nullptr);
  EXPECT_EQ(InitCom(lacking, Parameters("127.0.0.1:1")),
            "QVCM104 " + Cp936(u8"通讯库初始化时取加密函数地址失败！"));
  ::unsetenv("QVCRYPT_DOUBLE_MISSING");
  platform::FreeModule(lacking);

  // A null error buffer: the text goes to the thread's own buffer, and nothing breaks.
  EXPECT_EQ(At<QvComInitComFn>(kQvComOrdInitCom)(crypto_, 0, Parameters("").c_str(), nullptr), 0);
}

TEST_F(QvComModuleTest, OnlyTheLoadingThreadAndASuccessfulInitComAreMainThreads) {
  // This test's thread loaded the library first (the installation's module, once per process).
  const uint32_t loading = platform::CurrentThreadId();
  uint32_t failed = 0;
  std::thread([&] {
    InitCom(crypto_, Parameters(""));
    failed = platform::CurrentThreadId();
  }).join();
  std::string fromFailed, fromLoading;
  std::thread([&] {
    fromFailed = InitThreadGlobalData(failed);
    fromLoading = InitThreadGlobalData(loading);
  }).join();
  EXPECT_EQ(fromFailed, "MainGlobalData not initialized.");
  EXPECT_EQ(fromLoading, "shared");
}

}  // namespace
