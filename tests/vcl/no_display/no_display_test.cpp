// A program without a display: the GUI does not start, every dialog answers its cancel result
// and the controls still work as plain objects. And a GUI that stops while a worker waits for
// it releases the worker with the cancel result.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <string>
#include <thread>

#include "qvplatform/headless_user_interface.h"
#include "qvplatform/user_interface.h"
#include "vcl/application.h"
#include "vcl/edits.h"
#include "vcl/form.h"
#include "vcl/qt_user_interface.h"
#include "vcl/std_controls.h"
#include "vcl/timer.h"

namespace vcl {
namespace {

int g_argc = 1;
char g_program[] = "vcl_no_display_tests";
char* g_argv[] = {g_program, nullptr};

void ForgetDisplay() {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) unsetenv(name);
}

TEST(DisplayTest, AGuiNeedsADisplayOrANamedQtPlatform) {
  using Env = std::map<std::string, std::string>;
  struct Case {
    Env environment;
    bool expected;
  };
  const Case cases[] = {
      {{}, false},
      {{{"DISPLAY", ""}}, false},
      {{{"DISPLAY", ":0"}}, true},
      {{{"WAYLAND_DISPLAY", "wayland-0"}}, true},
      {{{"QT_QPA_PLATFORM", "offscreen"}}, true},
      {{{"HOME", "/root"}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(DisplayAvailable(c.environment), c.expected);
}

// A display named but not there (a stale DISPLAY) starts no GUI: Qt's X platform would end the
// process when it cannot connect.
TEST(DisplayTest, ANamedDisplayThatDoesNotAnswerStartsNoGui) {
  EXPECT_FALSE(DisplayAnswers({{"DISPLAY", ":997"}}));
  EXPECT_TRUE(DisplayAnswers({{"QT_QPA_PLATFORM", "offscreen"}, {"DISPLAY", ":997"}}));
  ForgetDisplay();
  setenv("DISPLAY", ":997", 1);
  EXPECT_FALSE(Application().Initialize(g_argc, g_argv));
  EXPECT_EQ(QApplication::instance(), nullptr);
  ForgetDisplay();
}

TEST(NoDisplayTest, NothingStartsAndEveryDialogCancels) {
  ForgetDisplay();
  ASSERT_FALSE(Application().Initialize(g_argc, g_argv));
  EXPECT_EQ(QApplication::instance(), nullptr);
  EXPECT_NE(
      dynamic_cast<platform::HeadlessUserInterface*>(platform::InstalledUserInterface().get()),
      nullptr);
  QtUserInterface qt;  // even called directly, it cannot show anything
  EXPECT_EQ(qt.ShowMessageBox({"", "?", platform::MessageBoxIcon::kQuestion,
                               platform::MessageBoxButtons::kYesNo, 0, 0}),
            platform::MessageBoxButton::kNo);
  EXPECT_FALSE(qt.ShowFileDialog({}).has_value());
  EXPECT_FALSE(qt.ShowFolderDialog({}).has_value());
  EXPECT_FALSE(qt.PostToMainForm({1125, 0, "text", nullptr}));
  EXPECT_EQ(qt.SendToMainForm(6024, 1, "text"), 0);
}

TEST(NoDisplayTest, FormsAndControlsWorkWithoutWidgets) {
  ForgetDisplay();
  TForm form(nullptr);
  int shown = 0;
  form.OnShow = [&](TObject*) { ++shown; };
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(form.Widget(), nullptr);
  auto* edit = new TQVEdit(&form);
  edit->SetParent(&form);
  edit->SetText("8080");
  edit->SetTextType(TTextType::ttAllDigit);
  EXPECT_EQ(edit->Text(), "8080");
  EXPECT_EQ(edit->CheckText(), "");
  auto* box = new TQVCheckBox(&form);
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  box->SetChecked(true);
  EXPECT_EQ(clicks, 1);
  TTimer timer(nullptr);
  timer.SetInterval(1);
  EXPECT_TRUE(timer.Running());  // kept, though nothing ticks without a GUI
}

TEST(GuiStopTest, AWorkerWaitingForTheGuiGetsTheCancelResultWhenTheGuiStops) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ASSERT_TRUE(Application().Initialize(g_argc, g_argv));
  std::atomic<bool> asking{false};
  auto answer = std::async(std::launch::async, [&] {
    asking = true;
    return platform::ShowMessageBox({"", "?", platform::MessageBoxIcon::kQuestion,
                                     platform::MessageBoxButtons::kOkCancel, 0, 0});
  });
  while (!asking) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the call is queued, not run
  Application().Finalize();
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(answer.get(), platform::MessageBoxButton::kCancel);
  EXPECT_FALSE(Application().Running());
}

}  // namespace
}  // namespace vcl
