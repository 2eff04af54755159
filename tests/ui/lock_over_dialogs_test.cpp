// The lock over open dialogs, on the desktop (Xvfb with the openbox window manager and a tray):
// the communication settings of Ctrl+M, whose logic runs on a command thread of its own while its
// window and its boxes live on the GUI thread, are open when the program locks. The lock hides
// them with the main window; the unlock shows them again above it in their stacking order, the
// box modal on top with the keyboard, and the program goes on: the box answers, the dialog
// closes, and Ctrl+M opens it again.
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

#include "dialog_operator.h"
#include "main_window_fixture.h"
#include "support/operator_thread.h"
#include "support/x_stacking.h"

namespace {

using namespace std::chrono_literals;
using ui_test::AwaitDialog;
using ui_test::OperatorThread;
using ui_test::Press;
using ui_test::PumpUntil;

class LockOverDialogsTest : public ui_test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(ui_test::Display()->StartTray());
    if (!PumpUntil([] { return vcl::TTrayIcon::SystemTrayAvailable(); }, 10s)) {
      GTEST_SKIP() << "the tray host did not come up";
    }
    SetLockPassword("secret");
  }

  // Whether the window shows on the X display (not withdrawn, not iconified).
  static bool Viewable(QWidget* window) {
    return window != nullptr && ui_test::Viewable(ui_test::Display()->Name(), window->winId());
  }
  static bool Hidden(QWidget* window) { return window != nullptr && !Viewable(window); }
  static bool StacksAbove(QWidget* upper, QWidget* lower) {
    return upper != nullptr && lower != nullptr &&
           ui_test::StackedAbove(ui_test::StackingOrder(ui_test::Display()->Name()), upper->winId(),
                                 lower->winId());
  }

  // The communication settings with a proxy to give, as Ctrl+M opens them.
  QPointer<QWidget> OpenCommSettingsWithAProxy() {
    PressShortcut(Qt::Key_M);
    QPointer<QWidget> dialog = AwaitDialog("ComParmCfgFrm", "OkBtn");
    if (dialog == nullptr) return dialog;
    Press(*dialog, "ManualRbtn");
    EXPECT_TRUE(PumpUntil([&] { return ui_test::Child(*dialog, "ProxyChk")->isEnabled(); }));
    Press(*dialog, "ProxyChk");
    EXPECT_TRUE(PumpUntil([&] { return ui_test::Child(*dialog, "VerifyChk")->isEnabled(); }));
    return dialog;
  }

  // The program goes on: the dialog closes with its Cancel, and Ctrl+M opens it again.
  void StillUsable(QWidget* dialog) {
    ASSERT_NE(dialog, nullptr);
    Press(*dialog, "CancelBtn");
    AwaitCommandEnd();
    PressShortcut(Qt::Key_M);
    QWidget* again = AwaitDialog("ComParmCfgFrm", "OkBtn");
    ASSERT_NE(again, nullptr) << "Ctrl+M opens the dialog again";
    Press(*again, "CancelBtn");
    AwaitCommandEnd();
  }

  // Unlocks through the tray icon with the password.
  void UnlockFromTheTray() {
    AnswerLockScreen("secret");
    form_->TrayIcon->OnClick(form_->TrayIcon);
  }
};

// The automatic lock comes while the dialog's box (QVSM017, OK with an empty proxy address) is
// open: its timer fires inside the box's loop. The countdown runs out, the lock hides all three
// windows; the unlock brings them back, and Enter answers the box.
TEST_P(LockOverDialogsTest, AnAutoLockOverADialogsBoxBringsBothBackWithTheBoxModalOnTop) {
  QPointer<QWidget> dialog = OpenCommSettingsWithAProxy();
  ASSERT_NE(dialog, nullptr);
  QWidget* main_window = &Window();
  OperatorThread op([&](OperatorThread& op) {
    op.Act([dialog] {
      if (dialog) Press(*dialog, "OkBtn");
    });
    QPointer<QMessageBox> box;
    ASSERT_TRUE(op.WaitFor([&] {
      for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* shown = qobject_cast<QMessageBox*>(window);
        if (shown != nullptr && shown->isVisible() &&
            ui_test::Says(shown->text().toStdString(), "QVSM017")) {
          box = shown;
        }
      }
      return box != nullptr && box->isActiveWindow() && Viewable(box);
    })) << "the box of the empty proxy address";

    // The auto-lock timer, inside the box's loop; its countdown runs out.
    op.Act([this] { form_->timerAutoLock->DoTimer(); });
    ASSERT_TRUE(op.WaitFor([this] {
      auto* tip = Owned<vcl::TForm>("AutoLockTipFrm");
      return tip != nullptr && tip->Widget()->isVisible();
    })) << "the countdown";
    op.Act([this] {
      if (auto* tip = Owned<vcl::TForm>("AutoLockTipFrm")) tip->SetModalResult(vcl::mrOk);
    });
    EXPECT_TRUE(op.WaitFor([&] {
      return Locked() && Hidden(main_window) && Hidden(dialog) && Hidden(box);
    })) << "the lock hides the main window, the dialog and its box";

    op.Act([this] { UnlockFromTheTray(); });
    EXPECT_TRUE(op.WaitFor([&] {
      return !Locked() && Viewable(main_window) && Viewable(dialog) && Viewable(box) &&
             box->isActiveWindow() && StacksAbove(box, dialog) && StacksAbove(dialog, main_window);
    })) << "the unlock shows them again, the box on top and active, the dialog under it";
    op.Look([&] {
      EXPECT_EQ(QApplication::activeModalWidget(), box.data()) << "the box is modal again";
    });

    // Enter, where the keyboard is, answers the box; the dialog stays for the address.
    op.Act([] {
      if (QWidget* focused = QApplication::focusWidget()) QTest::keyClick(focused, Qt::Key_Return);
    });
    EXPECT_TRUE(op.WaitFor([&] { return box.isNull() && Viewable(dialog); }))
        << "Enter answers the box";
  });
  op.Finish();
  ASSERT_FALSE(HasFatalFailure());
  StillUsable(dialog);
}

// The lock command (Ctrl+L) while the dialog is open, no box: the dialog goes with the main window
// and comes back above it with the keyboard.
TEST_P(LockOverDialogsTest, TheLockCommandOverAnOpenDialogBringsItBackAboveTheMainWindow) {
  QPointer<QWidget> dialog = OpenCommSettingsWithAProxy();
  ASSERT_NE(dialog, nullptr);
  QWidget* main_window = &Window();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(dialog) && StacksAbove(dialog, main_window); }));

  // The dialog is modal, so the main window may not take the keyboard for Ctrl+L: the command is
  // given as its menu item and its shortcut give it.
  form_->menuLockClick(form_);
  ASSERT_TRUE(PumpUntil([&] { return Locked(); }, 10s));
  EXPECT_TRUE(PumpUntil([&] { return Hidden(main_window) && Hidden(dialog); }, 10s));

  UnlockFromTheTray();
  EXPECT_FALSE(Locked());
  EXPECT_TRUE(PumpUntil(
      [&] {
        return Viewable(main_window) && Viewable(dialog) && StacksAbove(dialog, main_window) &&
               dialog->isActiveWindow();
      },
      10s));
  StillUsable(dialog);
}

INSTANTIATE_TEST_SUITE_P(Languages, LockOverDialogsTest, ::testing::Values("Simplified Chinese"),
                         [](const auto&) { return "Chinese"; });

}  // namespace
