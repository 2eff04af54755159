// A VerifySignature request through the manager's request processor into the built QVSDK (with
// the QVBase and QVCom doubles and the resource databases), with no user logged in: QVSDK's own
// response packet comes back unchanged.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "installation/built_paths.h"
#include "manager/core/binding/no_user_request.h"
#include "manager/core/processing/process_request.h"
#include "framework/files/module_version.h"
#include "manager_test_support.h"
#include "qvplatform/modules.h"

namespace {

qvtest::InstallationPlan QvSdkInstallation() {
  qvtest::InstallationPlan plan;
  plan.With(qvtest::modules::kGdm)
      .With(qvtest::modules::kQvCrypt)
      .With(qvtest::modules::kQvComDouble)
      .With(qvtest::modules::kQvBaseDouble)
      .With({QV_QVSDK_MODULE, "Bin/libQVSDK.so"})
      .With({QV_SYSDATA_RESOURCE_DB, "SysData/resource.db"})
      .With({QV_SYSDATA_RESOURCE_CLI, "SysData/resource.cli"})
      .With({QV_SYSDATA_RESOURCE_SVR, "SysData/resource.svr"})
      .With({QV_SYSDATA_RESOURCE_VCL, "SysData/resource.vcl"})
      .With({QV_TEST_RESOURCE_FLD, "SysData/resource.fld"});
  return plan;
}

TEST(VerifySignatureWithQvSdkTest, ServedWithoutALoggedInUser) {
  manager_test::ManagerEnvironment env(QvSdkInstallation());
  const std::string run = env.installation().root() + "run";
  std::filesystem::create_directories(run);
  setenv("XDG_RUNTIME_DIR", run.c_str(), 1);

  // QVSDK, QVBase and the QVCom double keep state for the whole process (exit-time destructors,
  // the double's script): like the other tests that load them, this one keeps them loaded.
  for (const char* module : {"Bin/libQVCom.so", "Bin/libQVBase.so", "Bin/libQVSDK.so"}) {
    ASSERT_NE(platform::LoadModule(env.install() + module), nullptr) << module;
  }

  manager::HandleNoUserRequest handler("QVSDK");
  manager::RequestProcessorParts parts;
  parts.noUser = &handler;  // no session map at all
  parts.checkClient = [](const QVString&) { return true; };
  manager::ProcessRequest processor(parts);
  const int failedBefore = manager::GetFailedRequestCount();
  const std::string answer = processor.HandleRequest(
      "<?xml version=\"1.0\" encoding=\"GBK\"?><ZRTSDKPGK><INFO><FUNNAM>VerifySignature</FUNNAM>"
      "<DATTYP>2</DATTYP></INFO><SUMMARY><SIGDAT>abc</SIGDAT></SUMMARY></ZRTSDKPGK>",
      "127.0.0.1", true);
  // QVSDK answered with its own packet (the manager builds none).
  EXPECT_EQ(manager::GetFailedRequestCount(), failedBefore) << answer;
  EXPECT_NE(answer.find("<FUNNAM>VerifySignature</FUNNAM>"), std::string::npos) << answer;
  EXPECT_NE(answer.find("<RETCOD>"), std::string::npos) << answer;
  EXPECT_EQ(answer.find("SDKM0"), std::string::npos) << answer;

  // The same built module carries its version resource.
  CModuleVersion version;
  ASSERT_TRUE(version.Load((env.install() + "Bin/libQVSDK.so").c_str()));
  EXPECT_EQ(version.GetValue("OriginalFilename"), "libQVSDK.so");
}

}  // namespace
