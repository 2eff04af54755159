// The installer refuses to start while the installed manager runs, as it does while another
// installer runs, and goes on once the manager has ended.
#include <gtest/gtest.h>

#include "framework/types/running_marker.h"
#include "installer_fixture.h"
#include "platform/scoped_environment.h"
#include "qvplatform/process_marker.h"
#include "setup/setup_app.h"

namespace setup_test {
namespace {

using platform::MessageBoxButton;

TEST_F(InstallerTest, StartUpRefusesWhileTheInstalledManagerRuns) {
  ScopedEnvironment runtime("XDG_RUNTIME_DIR", installation_.root());
  std::string xml = kSetupXmlTemplate;
  xml.replace(xml.find('@'), 1, "");
  Write(kSetupXml, xml);
  CSetupApp app(fs_, installation_.registry());
  {
    platform::ProcessMarker manager;  // what a running QVSdkManager holds
    ASSERT_EQ(manager.Acquire("com.quayview.QVSdkManager"), platform::MarkerAcquire::kAcquired);
    ui_->QueueMessageBoxAnswer(MessageBoxButton::kRetry);
    ui_->QueueMessageBoxAnswer(MessageBoxButton::kCancel);
    EXPECT_FALSE(app.InitInstance());
    ASSERT_EQ(ui_->MessageBoxes().size(), 2u);
    for (const auto& box : ui_->MessageBoxes()) {
      EXPECT_EQ(box.text, "Quaynet is running,Please shut down QuayNet !");
      EXPECT_EQ(box.buttons, platform::MessageBoxButtons::kRetryCancel);
      EXPECT_EQ(box.icon, platform::MessageBoxIcon::kError);
    }
    // Refusing, the installer took no running marker of its own.
    EXPECT_FALSE(platform::IsProcessMarkerHeld(kRunningMarkerName));
    EXPECT_EQ(app.mainFrame(), nullptr);
  }
  // The manager has ended: the start-up goes on without a question.
  EXPECT_TRUE(app.InitInstance());
  EXPECT_EQ(ui_->MessageBoxes().size(), 2u);
  EXPECT_TRUE(platform::IsProcessMarkerHeld(kRunningMarkerName));
}

}  // namespace
}  // namespace setup_test
