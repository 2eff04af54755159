// The login command's dialogs stay in sight on the desktop (Xvfb with the openbox window manager):
// two sessions' dialogs open at once lie apart, and when the operator brings the main window to
// the front (a click on it, which the window manager answers by raising it) both stay above it.
#include <QApplication>
#include <QWidget>
#include <vector>

#include "main_window_fixture.h"
#include "support/x_stacking.h"

namespace {

using ui_test::PumpUntil;
using namespace std::chrono_literals;

class LoginDialogsInSightTest : public ui_test::MainWindowFixture {
 protected:
  std::vector<uint64_t> Stacking() { return ui_test::StackingOrder(ui_test::Display()->Name()); }

  // Whether the window manager stacks upper above lower, once the GUI's requests reached it.
  bool StaysAbove(QWidget& upper, QWidget& lower) {
    return ui_test::StackedAbove(Stacking(), upper.winId(), lower.winId());
  }

  static std::vector<QWidget*> LoginDialogs() {
    std::vector<QWidget*> dialogs;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->isVisible() && window->objectName() == "OnlineLoginFrm") dialogs.push_back(window);
    }
    return dialogs;
  }
};

TEST_P(LoginDialogsInSightTest, TwoLoginDialogsLieApartAndStayAboveTheWindowBroughtToTheFront) {
  ui_test::AnswerNextBox("OK");
  Click(form_->ToolButtonStart);
  ASSERT_TRUE(host_->form().IsServiceRunning()) << host_->LogText();
  Click(form_->ToolButtonLogin);
  ASSERT_TRUE(PumpUntil([] { return ui_test::ShownWindows("OnlineLoginFrm") == 1; }));
  Click(form_->ToolButtonLogin);
  ASSERT_TRUE(PumpUntil([] { return ui_test::ShownWindows("OnlineLoginFrm") == 2; }));
  const std::vector<QWidget*> dialogs = LoginDialogs();
  ASSERT_EQ(dialogs.size(), 2u);
  // Both managed by the window manager before anything is judged.
  ASSERT_TRUE(PumpUntil([&] {
    return StaysAbove(*dialogs[0], Window()) || StaysAbove(Window(), *dialogs[0]);
  }, 10s));
  ASSERT_TRUE(PumpUntil([&] {
    return StaysAbove(*dialogs[1], Window()) || StaysAbove(Window(), *dialogs[1]);
  }, 10s));
  EXPECT_NE(dialogs[0]->frameGeometry().topLeft(), dialogs[1]->frameGeometry().topLeft());

  // Another program's window comes over everything; then the operator clicks the main window,
  // which the window manager raises: once it is above that window, the dialogs are above it.
  QWidget other;
  other.setWindowTitle("another program");
  other.setGeometry(0, 0, 1200, 760);
  other.show();
  ASSERT_TRUE(PumpUntil([&] { return StaysAbove(other, Window()); }, 10s));
  Window().raise();
  Window().activateWindow();
  ASSERT_TRUE(PumpUntil([&] { return StaysAbove(Window(), other); }, 10s));
  for (QWidget* dialog : dialogs) {
    EXPECT_TRUE(StaysAbove(*dialog, Window())) << "a login dialog went under the main window";
  }
  // The operator leaves both dialogs; their logins end as cancelled before the window closes.
  for (QWidget* dialog : dialogs) dialog->close();
  EXPECT_TRUE(PumpUntil([] { return ui_test::ShownWindows("OnlineLoginFrm") == 0; }, 30s));
}

INSTANTIATE_TEST_SUITE_P(Languages, LoginDialogsInSightTest,
                         ::testing::Values("Simplified Chinese"),
                         [](const auto&) { return "Chinese"; });

}  // namespace
