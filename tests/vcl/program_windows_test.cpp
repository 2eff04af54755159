// The program's windows hidden behind a lock and shown again: a worker's dialog and the box it
// asked stay in their loops while hidden and come back modal, the box on top; a worker's window
// that shows meanwhile waits for the release while the GUI thread's own boxes show; the program's
// end answers hidden and held boxes with their cancel.
#include "vcl/program_windows.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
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
using platform::MessageBoxButton;
using test_support::Await;
using test_support::PumpUntil;
using test_support::When;

MessageBoxButton AskOkCancel(const char* text) {
  platform::MessageBoxRequest box;
  box.text = text;
  box.buttons = platform::MessageBoxButtons::kOkCancel;
  return platform::ShowMessageBox(box);
}

// The box of that text, shown or not; null when there is none.
QMessageBox* BoxSaying(const char* text) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(window);
    if (box != nullptr && box->text() == QString::fromUtf8(text)) return box;
  }
  return nullptr;
}

bool Shown(const char* text) {
  QMessageBox* box = BoxSaying(text);
  return box != nullptr && box->isVisible();
}

// A worker thread's modal dialog over the main window, which asks a box as it shows (as the base
// module's dialog warns of a field): the dialog's answer is the box's.
struct WorkersDialog {
  explicit WorkersDialog(const TForm& main_form) {
    answer = std::async(std::launch::async, [this, parent = main_form.Handle()] {
      TForm form(nullptr);
      form.SetCaption("worker's dialog");
      form.SetPopupParent(parent);
      form.OnShow = [&](TObject*) {
        widget = form.Widget();
        form.SetModalResult(AskOkCancel("proxy address?") == MessageBoxButton::kOk ? mrOk
                                                                                   : mrCancel);
      };
      return form.ShowModal();
    });
  }
  std::atomic<QWidget*> widget{nullptr};
  std::future<TModalResult> answer;
};

class ProgramWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main_form_.SetCaption("main");
    main_form_.Show();
  }
  void TearDown() override {
    ShowProgramWindows();
    if (Application().MainForm() == &main_form_) Application().SetMainForm(nullptr);
  }

  TForm main_form_{nullptr};
};

TEST_F(ProgramWindowsTest, HiddenWindowsKeepTheirLoopsAndComeBackWithTheBoxModalOnTop) {
  WorkersDialog dialog(main_form_);
  bool hidden = false, waiting = false, back = false;
  bool box_modal = false;
  When([] { return Shown("proxy address?"); },
       [&] {
         QWidget* window = dialog.widget.load();
         ASSERT_TRUE(window != nullptr && window->isVisible());
         HideProgramWindows(&main_form_);
         hidden = ProgramWindowsHidden() && !Shown("proxy address?") && !window->isVisible() &&
                  main_form_.Widget()->isVisible();
         main_form_.Hide();
         // A while later, the box's loop still runs: the worker waits for its answer.
         test_support::Later(
             [&, window] {
               waiting = dialog.answer.wait_for(0s) != std::future_status::ready;
               main_form_.Show();
               ShowProgramWindows();
               back = !ProgramWindowsHidden() && window->isVisible() && Shown("proxy address?");
               box_modal = QApplication::activeModalWidget() == BoxSaying("proxy address?");
               if (QMessageBox* box = BoxSaying("proxy address?")) {
                 box->button(QMessageBox::Ok)->click();
               }
             },
             200ms);
       });
  EXPECT_EQ(Await(dialog.answer), mrOk);
  EXPECT_TRUE(hidden) << "the lock hides the dialog and its box, and keeps the main window";
  EXPECT_TRUE(waiting) << "the box's loop ended when it was hidden";
  EXPECT_TRUE(back);
  EXPECT_TRUE(box_modal) << "the box is modal again, on top";
}

// While hidden, a worker's box and the GUI thread's own box (a notice) wait for the release; the
// lock screen shows, and while it shows, the GUI thread's boxes (its refusal) show too.
TEST_F(ProgramWindowsTest, WhileHiddenOnlyTheLockScreenAndItsBoxesShow) {
  HideProgramWindows(&main_form_);
  auto worker = std::async(std::launch::async, [] { return AskOkCancel("from a worker"); });
  TForm lock_screen(nullptr);
  bool worker_held = false, notice_held = false, refusal_shown = false, released = false;
  MessageBoxButton notice = MessageBoxButton::kCancel, refusal = MessageBoxButton::kCancel;
  When([] { return BoxSaying("from a worker") != nullptr; },
       [&] {
         worker_held = !Shown("from a worker");
         When([] { return BoxSaying("notice") != nullptr; },
              [&] {
                notice_held = !Shown("notice");
                ShowOverHiddenWindows(&lock_screen);
                lock_screen.Show();
                test_support::WhenOpen<QMessageBox>([&](QMessageBox& box) {
                  refusal_shown = box.isVisible() && box.text() == "wrong password";
                  box.button(QMessageBox::Ok)->click();
                });
                refusal = AskOkCancel("wrong password");
                worker_held = worker_held && !Shown("from a worker");
                lock_screen.Hide();
                ShowProgramWindows();
                released = Shown("from a worker") && Shown("notice");
                for (const char* text : {"notice", "from a worker"}) {
                  if (QMessageBox* box = BoxSaying(text)) box->button(QMessageBox::Ok)->click();
                }
              });
         notice = AskOkCancel("notice");
       });
  EXPECT_EQ(Await(worker), MessageBoxButton::kOk);
  EXPECT_TRUE(worker_held) << "a worker's box that shows while the windows are hidden waits";
  EXPECT_TRUE(notice_held) << "the GUI thread's box waits while no lock screen shows";
  EXPECT_TRUE(refusal_shown) << "the lock screen's box shows";
  EXPECT_EQ(refusal, MessageBoxButton::kOk);
  EXPECT_TRUE(released);
  EXPECT_EQ(notice, MessageBoxButton::kOk);
}

TEST_F(ProgramWindowsTest, TheProgramsEndAnswersHiddenAndHeldBoxesWithCancel) {
  Application().SetMainForm(&main_form_);
  auto hidden = std::async(std::launch::async, [] { return AskOkCancel("hidden"); });
  std::future<MessageBoxButton> held;
  When([] { return Shown("hidden"); },
       [&] {
         HideProgramWindows(&main_form_);
         held = std::async(std::launch::async, [] { return AskOkCancel("held"); });
         When([] { return BoxSaying("held") != nullptr; }, [&] { main_form_.Close(); });
       });
  EXPECT_EQ(Await(hidden), MessageBoxButton::kCancel);
  ASSERT_TRUE(PumpUntil([&] { return held.valid(); }));
  EXPECT_EQ(Await(held), MessageBoxButton::kCancel);
}

}  // namespace
}  // namespace vcl
