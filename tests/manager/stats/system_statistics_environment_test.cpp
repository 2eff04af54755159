/*
 * Tests the environment that uploads use outside of tests: the adapter address and the post
 * through QVCom. The last test runs the whole path, from the environment through a loaded QVCom
 * module to an HTTP server on a thread of this process. Its setup and teardown are nested:
 * settings, GDM, module, server thread and TQVCom come up in this order, and TQVCom goes first on
 * the way down.
 */
#include "manager/monitoring/stats/system_statistics_environment.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <memory>
#include <thread>

#include "framework/bindings/gdm.h"
#include "framework/bindings/t_qv_com.h"
#include "installation/test_installation.h"
#include "qvplatform/modules.h"
#include "qvplatform/settings.h"

namespace {

TEST(SystemStatisticsEnvironmentTest, TheAdapterAddressIsTwelveUpperCaseHexDigitsOrEmpty) {
  const std::string address = FirstAdapterAddress();
  if (address.empty()) GTEST_SKIP() << "no network adapter with a hardware address";
  ASSERT_EQ(address.size(), 12u);
  EXPECT_EQ(address.find_first_not_of("0123456789ABCDEF"), std::string::npos);
}

// A missing QVCom is reported through the error text, and the caller's reply string keeps its
// earlier content.
TEST(SystemStatisticsEnvironmentTest, WithoutQVComThePostFailsWithAText) {
  SystemStatisticsEnvironment environment([] { return static_cast<TQVCom*>(nullptr); });
  std::string reply = "kept";
  std::string error;
  EXPECT_FALSE(
      environment.Post("127.0.0.1:1", "QV4Servlet/QVServer", "NONEPROXY", "x", reply, error));
  EXPECT_EQ(reply, "kept");
  EXPECT_EQ(error, "QVCom is not loaded.");
}

// The built QVCom posts the request to a local HTTP server (a port other than 443: plain HTTP).
TEST(SystemStatisticsEnvironmentTest, ThePostGoesThroughQVComsHttpCom) {
  qvtest::TestInstallation installation(qvtest::InstallationPlan()
                                            .Folders({"SysProp", "SysData", "Log"})
                                            .With(qvtest::modules::kGdm)
                                            .With(qvtest::modules::kQvCrypt)
                                            .With(qvtest::modules::kQvCom));
  // Written before GDM and the module start, so the value is in place whenever they read it.
  installation.SetValue(platform::kHKeyLocalMachine, std::string(platform::kSettingsKey),
                        "HttpComTimeoutMs", "5000");
  GDM::GetInstance();
  platform::ModuleHandle module = platform::LoadModule(installation.File("Bin/libQVCom.so"));
  ASSERT_NE(module, nullptr) << platform::LastModuleError().text;

  // A port whose text begins "443" would be taken for HTTPS: such a port is given back.
  auto server = std::make_unique<httplib::Server>();
  int port = server->bind_to_any_port("127.0.0.1");
  // For example, port 44312 is refused and a new server is bound, while 54430 is kept because only
  // the start of the text counts.
  while (std::to_string(port).rfind("443", 0) == 0) {
    server = std::make_unique<httplib::Server>();
    port = server->bind_to_any_port("127.0.0.1");
  }
  std::string received_path;
  std::string received_body;
  server->Post("/QV4Servlet/QVServer",
               [&](const httplib::Request& request, httplib::Response& response) {
                 received_path = request.path;
                 received_body = request.body;
                 response.set_content("U1VDMDAwMA==", "text/plain");
               });
  std::thread serving([&] { server->listen_after_bind(); });
  while (!server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  {
    // The inner scope destroys com before FreeModule unloads the code it calls. The checks inside
    // are EXPECTs, as an early return would destroy a thread that has not been joined.
    TQVCom com(module);
    SystemStatisticsEnvironment environment([&com] { return &com; });
    std::string reply;
    std::string error;
    const bool posted =
        environment.Post("127.0.0.1:" + std::to_string(port), "QV4Servlet/QVServer", "NONEPROXY",
                         "Cmd=2308&PRDINF=QVDCFUPD&PKGDAT=a+b/c=", reply, error);
    EXPECT_TRUE(posted) << error;
    EXPECT_EQ(reply, "U1VDMDAwMA==");
    EXPECT_EQ(received_path, "/QV4Servlet/QVServer");
    // The characters +, / and = must arrive unescaped, since Base64 text contains them.
    EXPECT_EQ(received_body, "Cmd=2308&PRDINF=QVDCFUPD&PKGDAT=a+b/c=");
  }
  // stop() ends the listening loop; joining before it would wait forever.
  server->stop();
  serving.join();
  platform::FreeModule(module);
  GDM::ReleaseInstanceForTesting();
}

}  // namespace
