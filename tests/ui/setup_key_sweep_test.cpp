// An operator's keys on every window of the installer, in a copy of its package (setup_road.h):
// the welcome picture while it fades in, the language dialog, the frame behind the wizard, each
// page of the wizard, the copy's page while the copy runs, the finish page, and the question
// whether to leave, before and during the copy. Each focusable widget, in turn, is given the
// focus and pressed letters, the arrows, Tab, Space, Enter and Escape (support/key_sweep.h); what
// a key opens is closed with its cancelling answer and a page a key left is come back to. The
// keys that end a window by design (the language dialog's OK and cancel, the install itself, the
// question's Yes, the finish) are spared on the way and pressed once as the road goes on, or
// tested on their own. The installer must live through every key.
//
// The road holds the installer's running marker for the rest of its process: one road a test.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QThread>
#include <atomic>
#include <filesystem>

#include "installation/test_installation.h"
#include "qvplatform/file_system.h"
#include "setup/window/window_road.h"
#include "setup_road.h"
#include "support/key_sweep.h"
#include "support/operator_thread.h"
#include "support/ui_driver.h"
#include "support/x_display.h"

namespace {

using namespace std::chrono_literals;
using ui_test::OnGui;
using ui_test::OperatorThread;
using ui_test::Shown;
using ui_test::SweepKey;
using ui_test::SweptWindow;
using ui_test::Widget;

// The real file system, whose copy worker can be held when it asks the size of a file (it asks
// each file's size as it copies it).
class HeldWorker final : public platform::ForwardingFileSystem {
 public:
  HeldWorker() : platform::ForwardingFileSystem(platform::DefaultFileSystem()) {}

  platform::FsStatus FileSize(std::string_view path, uint64_t* size) override {
    // The GUI thread is never held: only the worker's asking is.
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) hold.At(path);
    return ForwardingFileSystem::FileSize(path, size);
  }

  ui_test::PathHold hold;
};

bool Is(const SweepKey& key, Qt::Key which) { return key.key == which; }

// The wizard's page that shows (1 to 5), 0 when none does.
int ShownPage() {
  if (!Shown("WizardFrm")) return 0;
  for (int step = 1; step <= 5; ++step) {
    if (Shown(("Step" + std::to_string(step)).c_str())) return step;
  }
  return 0;
}

// The shown message box, the wizard's question; null when none shows.
QMessageBox* ShownBox() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible()) {
      return box;
    }
  }
  return nullptr;
}

// A key on the widget, which has the focus as an operator's key needs.
void Press(OperatorThread& op, const char* name, Qt::Key key) {
  op.Act([name, key] {
    QWidget* widget = Widget(name);
    if (widget == nullptr) return;
    widget->setFocus(Qt::TabFocusReason);
    QTest::keyClick(widget, key);
  });
}
void Click(OperatorThread& op, const char* name) {
  op.Act([name] {
    if (QWidget* widget = Widget(name)) QTest::mouseClick(widget, Qt::LeftButton);
  });
}

// A page of the wizard as swept: the wizard while the page shows; opened by BACK and NEXT from
// the page that shows, never by NEXT on the fourth page, which installs.
SweptWindow Page(int step, std::function<bool(const QWidget&, const SweepKey&)> spared = nullptr,
                 const std::string& label = "") {
  SweptWindow page;
  page.name = "WizardFrm";
  page.label = label.empty() ? "page " + std::to_string(step) : label;
  page.close_after = false;
  page.find = [step]() -> QWidget* { return ShownPage() == step ? Widget("WizardFrm") : nullptr; };
  page.open = [step](OperatorThread& op) {
    for (int move = 0; move < 6; ++move) {
      int now = 0;
      op.Look([&] { now = ShownPage(); });
      if (now == step || (now == 4 && step > 4) || now == 5) return;
      if (now != 0) Click(op, now < step ? "NEXT" : "BACK");
      op.WaitFor([&] { return ShownPage() != now; }, 5s);
    }
  };
  page.spared = std::move(spared);
  return page;
}

// The question whether to leave, asked by QUIT: its Yes is spared.
SweptWindow Question(const std::string& label) {
  SweptWindow question;
  question.name = "QMessageBox";
  question.label = label;
  question.find = [] { return ShownBox(); };
  question.open = [](OperatorThread& op) { Click(op, "QUIT"); };
  question.spared = [](const QWidget& widget, const SweepKey& key) {
    auto* box = qobject_cast<QMessageBox*>(widget.window());
    auto* button = qobject_cast<QAbstractButton*>(const_cast<QWidget*>(&widget));
    return box != nullptr && button != nullptr &&
           box->standardButton(button) == QMessageBox::Yes &&
           (Is(key, Qt::Key_Space) || Is(key, Qt::Key_Return));
  };
  return question;
}

class SetupKeySweepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (ui_test::Display() == nullptr) GTEST_SKIP() << "no X display could start";
    copy_.emplace(installation_);
  }
  void TearDown() override { copy_.reset(); }

  // Runs the installer's road in English with the script beside it; the road's exit code.
  int RunRoad(std::function<void(OperatorThread&)> script) {
    OperatorThread op([&](OperatorThread& op) {
      script(op);
      held_.hold.Release();
      // A road left running ends with the test's failure.
      if (!op.WaitFor([this] { return over_.load(); }, 60s)) ADD_FAILURE() << "setup did not end";
    });
    const int code = RunSetupWindow(
        "ENG", "", SetupWindowEnvironment{held_, installation_.registry(), launcher_, "setup"});
    over_.store(true);
    op.Finish();
    return code;
  }

  void Sweep(OperatorThread& op, const std::vector<SweptWindow>& windows) {
    ui_test::SweepAll(op, windows, {"SetupFrm", "WizardFrm"}, [this] { return !over_.load(); });
  }

  // The language dialog's OK, by the mouse; then the first page.
  void PastTheLanguage(OperatorThread& op) {
    ASSERT_TRUE(op.WaitForActive("LanguageFrm")) << "no active language dialog";
    Click(op, "btnOk");
    ASSERT_TRUE(op.WaitFor([] { return ShownPage() == 1; })) << "no wizard";
  }

  qvtest::TestInstallation installation_{qvtest::InstallationPlan().Named("qv-setup-keys")};
  std::optional<ui_test::InstallerPackageCopy> copy_;
  HeldWorker held_;
  ui_test::RecordingLauncher launcher_;
  std::atomic<bool> over_{false};
};

// The welcome picture, the language dialog, the frame, the first four pages and the question;
// then the operator leaves.
TEST_F(SetupKeySweepTest, TheWindowsBeforeTheCopyLiveThroughEveryKey) {
  const int code = RunRoad([&](OperatorThread& op) {
    // The picture shows only while it fades in: every key is pressed on it at once.
    QPointer<QWidget> welcome;
    EXPECT_TRUE(op.WaitFor([&] { return (welcome = ui_test::ShownWindow("WelcomeFrm")); }, 20s))
        << "no welcome picture";
    op.Look([&] {
      if (!welcome) return;
      for (const SweepKey& key : ui_test::SweepKeysOf(*welcome)) {
        if (welcome) QTest::keyClick(welcome, static_cast<Qt::Key>(key.key), key.modifiers);
      }
    });
    ASSERT_TRUE(op.WaitFor([] { return Shown("LanguageFrm"); })) << "no language dialog";
    // Escape, Enter and a button's Space end the dialog: the dialog's end goes on with Enter.
    SweptWindow language{.name = "LanguageFrm", .open = [](OperatorThread&) {}};
    language.close_after = false;
    language.spared = [](const QWidget& widget, const SweepKey& key) {
      return Is(key, Qt::Key_Escape) || Is(key, Qt::Key_Return) ||
             (Is(key, Qt::Key_Space) && qobject_cast<const QAbstractButton*>(&widget) != nullptr);
    };
    Sweep(op, {language});
    if (HasFatalFailure()) return;
    Press(op, "cbLanguage", Qt::Key_Return);
    ASSERT_TRUE(op.WaitFor([] { return ShownPage() == 1; })) << "Enter did not open the wizard";
    // The frame lies behind the wizard and has no widget: it takes the keys itself.
    SweptWindow frame{.name = "SetupFrm", .open = [](OperatorThread&) {}};
    frame.close_after = false;
    // Enter or Space on NEXT, and Enter where no button has the focus, install.
    const auto installs = [](const QWidget& widget, const SweepKey& key) {
      const bool button = qobject_cast<const QAbstractButton*>(&widget) != nullptr;
      return (Is(key, Qt::Key_Return) && !button) ||
             ((Is(key, Qt::Key_Return) || Is(key, Qt::Key_Space)) &&
              widget.objectName() == "NEXT");
    };
    Sweep(op, {frame, Page(1), Page(2), Page(3), Page(4, installs), Question("question")});
    if (HasFatalFailure()) return;
    Click(op, "QUIT");
    ASSERT_TRUE(op.WaitFor([] { return ShownBox() != nullptr; })) << "no question";
    op.Act([] {
      if (QMessageBox* box = ShownBox()) box->button(QMessageBox::Yes)->click();
    });
  });
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(launcher_.run().empty());
}

// The copy's page and the question while the copy is held, then the finish page; the operator
// installs with Enter and finishes with Space on Finish.
TEST_F(SetupKeySweepTest, TheCopyAndTheFinishPageLiveThroughEveryKey) {
  const int code = RunRoad([&](OperatorThread& op) {
    PastTheLanguage(op);
    if (HasFatalFailure()) return;
    Page(4).open(op);
    ASSERT_TRUE(op.WaitFor([] { return ShownPage() == 4; })) << "no fourth page";
    held_.hold.HoldAt("/Bin/libQVCom.so");
    Press(op, "NEXT", Qt::Key_Return);
    ASSERT_TRUE(op.WaitFor([&] { return held_.hold.Holding(); }, 60s)) << "Enter did not install";
    ASSERT_TRUE(op.WaitFor([] { return !Widget("NEXT")->isEnabled(); }));
    Sweep(op, {Page(4, nullptr, "page 4 while copying"), Question("question while copying")});
    if (HasFatalFailure()) return;
    held_.hold.Release();
    ASSERT_TRUE(op.WaitFor([] { return ShownPage() == 5; }, 120s)) << "the copy did not end";
    // Enter or Space on Finish finish.
    Sweep(op, {Page(5, [](const QWidget& widget, const SweepKey& key) {
                 return (Is(key, Qt::Key_Return) || Is(key, Qt::Key_Space)) &&
                        widget.objectName() == "QUIT";
               })});
    if (HasFatalFailure()) return;
    Press(op, "QUIT", Qt::Key_Space);
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(std::filesystem::exists(copy_->root + "programfiles/QvSdk/Bin/QVSdkManager"));
}

// The keys that cancel the language dialog end the installer before anything is installed.
struct EndingKey {
  const char* widget;
  Qt::Key key;
};
void PrintTo(const EndingKey& ending, std::ostream* out) {
  *out << ending.widget << " " << QKeySequence(ending.key).toString().toStdString();
}

class SetupEndingKeyTest : public SetupKeySweepTest,
                           public ::testing::WithParamInterface<EndingKey> {};

TEST_P(SetupEndingKeyTest, CancelsTheInstallerAtTheLanguageDialog) {
  bool wizard = false;
  const int code = RunRoad([&](OperatorThread& op) {
    ASSERT_TRUE(op.WaitForActive("LanguageFrm")) << "no active language dialog";
    Press(op, GetParam().widget, GetParam().key);
    op.WaitFor([&] { return (wizard = wizard || Shown("WizardFrm")) || over_.load(); }, 30s);
  });
  EXPECT_EQ(code, 1);
  EXPECT_FALSE(wizard);
  // Nothing installed: the install folder, which the operator types, is not there or empty.
  EXPECT_TRUE(!std::filesystem::exists(copy_->target) || std::filesystem::is_empty(copy_->target));
}

INSTANTIATE_TEST_SUITE_P(Keys, SetupEndingKeyTest,
                         ::testing::Values(EndingKey{"cbLanguage", Qt::Key_Escape},
                                           EndingKey{"btnCancel", Qt::Key_Space},
                                           EndingKey{"btnCancel", Qt::Key_Return}),
                         [](const auto& info) {
                           return std::string(info.param.widget) +
                                  (info.param.key == Qt::Key_Escape  ? "Escape"
                                   : info.param.key == Qt::Key_Space ? "Space"
                                                                     : "Enter");
                         });

}  // namespace
