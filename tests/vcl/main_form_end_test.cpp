// The main form's close is the program's end, and never runs inside a modal loop: asked while a
// worker thread's box is open on the GUI thread (a timer fires inside the box's loop), it ends
// the box with its cancel answer and every modal form of every thread, and its OnClose runs once
// the box's loop has returned, so that the worker waiting for the box is not waiting for the end
// (nor the end for it). Boxes and modal forms asked for afterwards answer cancel at once.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QThread>
#include <atomic>
#include <chrono>
#include <future>

#include "modal_answers.h"
#include "offscreen_environment.h"
#include "qvplatform/user_interface.h"
#include "vcl/application.h"
#include "vcl/form.h"

namespace vcl {
namespace {

using namespace std::chrono_literals;
using test_support::Await;
using test_support::PumpUntil;

platform::MessageBoxButton AskOkCancel() {
  platform::MessageBoxRequest box;
  box.text = "still here?";
  box.buttons = platform::MessageBoxButtons::kOkCancel;
  return platform::ShowMessageBox(box);
}

TEST(MainFormEndTest, CloseInsideABoxEndsTheBoxAndTheWorkersDialogThenClosesOutsideThem) {
  TForm main_form(nullptr);
  Application().SetMainForm(&main_form);
  // The modal loops running on the GUI thread when OnClose ran: none once the box's loop and the
  // dialog's have returned. (Whether the worker has taken its answer by then is up to the system's
  // scheduling of its thread, so it is not what this checks.)
  int loops_at_close = -1;
  int closes = 0;
  main_form.OnClose = [&](TObject*, TCloseAction&) {
    ++closes;
    loops_at_close = QThread::currentThread()->loopLevel();
  };

  // A worker's modal form, and another worker's box on the GUI thread.
  std::atomic<bool> dialog_shown{false};
  auto dialog = std::async(std::launch::async, [&] {
    TForm form(nullptr);
    form.OnShow = [&](TObject*) { dialog_shown = true; };
    return form.ShowModal();
  });
  ASSERT_TRUE(PumpUntil([&] { return dialog_shown.load(); }));
  auto box = std::async(std::launch::async, AskOkCancel);
  // The close comes from inside the box's loop, as a timer's does.
  test_support::WhenOpen<QMessageBox>([&](QMessageBox&) { main_form.Close(); });

  EXPECT_EQ(Await(box), platform::MessageBoxButton::kCancel);
  EXPECT_EQ(Await(dialog), mrCancel);
  ASSERT_TRUE(PumpUntil([&] { return closes > 0; }));
  EXPECT_EQ(loops_at_close, 0) << "the close ran inside a modal loop";
  EXPECT_TRUE(Application().ModalLoopsEnded());

  // Later boxes and modal forms answer cancel without showing; a second close does nothing.
  auto late_box = std::async(std::launch::async, AskOkCancel);
  EXPECT_EQ(Await(late_box), platform::MessageBoxButton::kCancel);
  TForm late(nullptr);
  EXPECT_EQ(late.ShowModal(), mrCancel);
  EXPECT_FALSE(late.Visible());
  main_form.Close();
  PumpUntil([] { return false; }, 100ms);
  EXPECT_EQ(closes, 1);

  Application().SetMainForm(nullptr);
}

TEST(MainFormEndTest, ARefusedCloseLetsBoxesOpenAgainAndAWaitOnTheGuiThreadHasItsBound) {
  TForm main_form(nullptr);
  Application().SetMainForm(&main_form);
  main_form.OnClose = [](TObject*, TCloseAction& action) { action = TCloseAction::caNone; };
  main_form.Close();
  EXPECT_FALSE(Application().ModalLoopsEnded());

  test_support::WhenOpen<QMessageBox>([](QMessageBox& box) { box.accept(); });
  auto box = std::async(std::launch::async, [] {
    platform::MessageBoxRequest request;
    request.text = "shown";
    return platform::ShowMessageBox(request);
  });
  EXPECT_EQ(Await(box), platform::MessageBoxButton::kOk);

  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(Application().WaitUntil([] { return false; }, 50ms));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
  EXPECT_TRUE(Application().WaitUntil([] { return true; }, 0ms));
  Application().SetMainForm(nullptr);
}

}  // namespace
}  // namespace vcl
