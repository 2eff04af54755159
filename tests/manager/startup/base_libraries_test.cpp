/*
 * Each test sets up an installation that holds only some of the modules, runs LoadBaseLibraries
 * and checks the reported failure against the global bindings left behind. Those globals outlive a
 * test, so the fixture frees the libraries and the GDM instance each time.
 */
#include "manager/core/startup/base_libraries.h"

#include <gtest/gtest.h>

#include "framework/bindings/gdm.h"
#include "framework/bindings/t_qv_com.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/system/sys_info.h"
#include "installation/test_installation.h"
#include "manager/core/processing/request_routes.h"
#include "platform/fake_user_interface.h"
#include "platform/scoped_user_interface.h"

namespace {

class BaseLibrariesTest : public ::testing::Test {
 protected:
  // The body runs before the members are destroyed, so plugins_ and the fake user interface still
  // exist here; the installation, a local of the test body, is already gone.
  ~BaseLibrariesTest() override {
    FreeBaseLibraries(&plugins_);
    GDM::ReleaseInstanceForTesting();
  }
  std::shared_ptr<platform::test_support::FakeUserInterface> ui_ =
      std::make_shared<platform::test_support::FakeUserInterface>();
  platform::test_support::ScopedUserInterface scoped_ui_{ui_};
  manager::ConversionPluginSlot plugins_;
};

TEST_F(BaseLibrariesTest, AMissingModuleStopsTheLoaderWithItsTextAndNoObjectsLater) {
  qvtest::TestInstallation installation(
      qvtest::InstallationPlan().With(qvtest::modules::kGdm).InstallPathValue());
  const BaseLibraries base = LoadBaseLibraries(&plugins_);
  EXPECT_FALSE(base.complete);
  // GDM is present, so the first module reported missing is QVCrypt.
  EXPECT_EQ(base.failure, "[QVSdkManager]Load QVCrypt.dll failed!");
  ASSERT_FALSE(ui_->MessageBoxes().empty());
  EXPECT_EQ(ui_->MessageBoxes().back().text, base.failure);
  EXPECT_EQ(g_QVCrypt, nullptr);
  EXPECT_EQ(g_QVCom, nullptr);
  EXPECT_EQ(g_SysInfo, nullptr);
}

TEST_F(BaseLibrariesTest, WithoutQvComTheCryptoBindingAloneIsMade) {
  qvtest::TestInstallation installation(qvtest::InstallationPlan()
                                            .With(qvtest::modules::kGdm)
                                            .With(qvtest::modules::kQvCrypt)
                                            .InstallPathValue());
  const BaseLibraries base = LoadBaseLibraries(&plugins_);
  EXPECT_FALSE(base.complete);
  EXPECT_EQ(base.failure, "[QVSdkManager]Load QVCom.dll failed!");
  // A failed load keeps what it had already made, so a non-null binding does not show that the
  // whole load succeeded; only complete does.
  EXPECT_NE(g_QVCrypt, nullptr);
  EXPECT_EQ(g_QVCom, nullptr);
}

}  // namespace
