// The one installation of the base module's tests: Bin holding libgdm.so, libQVCrypt.so (with the
// stream key of the encrypted parameter fixtures), the QVCom double as libQVCom.so and the built
// libQVBase.so; SysData with the resource databases; SysProp with the encrypted system parameter
// files (tests/fixtures/sysprop/) and the settings folder; the registry values InstallPath,
// Language, Version and AppName of the application. The module is loaded once through the
// framework's binding TQVBase and started with InitModule; the test program's own store binding
// reads the store the module wrote.
//
// Made once per test program (the module keeps its state for the process); each test resets the
// QVCom double and gets a fresh scripted login dialog seam.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "comm/qvcom_double_client.h"
#include "framework/bindings/gdm.h"
#include "framework/bindings/t_qv_base.h"
#include "framework/config/t_ini_plus.h"
#include "framework/system/framework_seams.h"
#include "installation/test_installation.h"
#include "platform/fake_user_interface.h"
#include "platform/scripted_login_dialogs.h"
#include "qvplatform/modules.h"

namespace base_test {

inline constexpr char kAppName[] = "QvSdk";
inline constexpr char kInitInput[] = "APPNAM=QvSdk ;CONTYP=1 ;";

// Removes the installation's folder when the test program's tests have run.
class FolderRemoval : public ::testing::Environment {
 public:
  explicit FolderRemoval(std::string folder) : folder_(std::move(folder)) {}
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

 private:
  std::string folder_;
};

// The installation of the module's tests, with the given QVCom (the double or the built one).
inline qvtest::InstallationPlan BasePlan(const qvtest::InstalledFile& qvcom) {
  qvtest::InstallationPlan plan;
  plan.Named("qv-base")
      .With(qvtest::modules::kGdm)
      .With(qvtest::modules::kQvCrypt)
      .With(qvcom)
      .With(qvtest::modules::kQvBase)
      .With({QV_SYSPROP_CRYPT_KEY, "Bin/QVCrypt.key"})
      .SystemFolders()
      .FolderCopy(QV_SYSDATA_DIR, "SysData")
      .FolderCopy(QV_SYSPROP_FIXTURES, "SysProp")
      .Folders({"SysProp/formats"})
      .InstallPathValue()
      .ApplicationValue("Language", "Simplified Chinese")
      .ApplicationValue("Version", "4.0.0.0")
      .ApplicationValue("AppName", kAppName);
  return plan;
}

class BaseModuleEnvironment {
 public:
  // Never destroyed: the modules stay loaded until the process ends; only the installation's
  // folder is removed at exit.
  static BaseModuleEnvironment& Get() {
    static BaseModuleEnvironment* environment = new BaseModuleEnvironment();
    return *environment;
  }

  TQVBase& base() { return *base_; }
  qvtest::QvComDouble& com() { return com_; }
  qvtest::TestInstallation& installation() { return installation_; }
  const std::string& install() const { return installation_.install(); }

  // A started module: InitModule ran on the calling thread; nobody is logged in.
  void Restart() {
    std::string output, error;
    ASSERT_EQ(base_->InitModule(kInitInput, output, error), 0) << error;
    initOutput_ = output;
  }
  const std::string& initOutput() const { return initOutput_; }

 private:
  BaseModuleEnvironment()
      : installation_(BasePlan(qvtest::modules::kQvComDouble)),
        base_(std::make_unique<TQVBase>(kAppName)),
        com_(Started()) {
    ::testing::AddGlobalTestEnvironment(new FolderRemoval(installation_.root()));
    std::filesystem::permissions(
        installation_.File("Bin/QVCrypt.key"),
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }

  // The double stays loaded until the process ends (one more reference than the module's), so
  // that its scripted state is never unmapped under the leak checker.
  qvtest::QvComDouble Started() {
    Restart();
    GDM::LoadInstance(kAppName);
    InstallFrameworkSeams();
    platform::LoadModule(installation_.File("Bin/libQVCom.so"));
    return qvtest::QvComDouble::Loaded();
  }

  qvtest::TestInstallation installation_;
  std::unique_ptr<TQVBase> base_;
  std::string initOutput_;
  qvtest::QvComDouble com_;
};

}  // namespace base_test
