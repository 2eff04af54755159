// A user's login dialog and another user's business modes at once, as an operator meets them on
// the X display: the dialog's login step holds the request gate while the bank takes 1.5 s for
// each answer, and the mode properties the operator asks for meanwhile wait for that gate. The
// window serves its events all along (the operator's every look is answered) and the waiting form
// is disabled. With room for the wait, the login ends and the properties come; with a bound
// shorter than the login, the form tells the operator and takes input again, and the late answer
// harms nothing.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include "main_window_fixture.h"
#include "manager/core/sessions/request_gate.h"
#include "manager/forms/modes/mode_frms.h"
#include "support/operator_thread.h"

namespace {

using manager::TModalPropertyFrm;
using manager::TModalViewFrm;
using ui_test::OperatorThread;
using namespace std::chrono_literals;

QWidget* Child(QWidget& window, const char* name) {
  return window.findChild<QWidget*>(QString::fromUtf8(name));
}

void Type(QWidget& window, const char* control, const std::string& text) {
  QWidget* field = Child(window, control);
  ASSERT_NE(field, nullptr) << control;
  if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit()) {
    field = combo->lineEdit();
  }
  if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->clear();
  field->setFocus();
  QTest::keyClicks(field, QString::fromStdString(text));
}

// The texts of the message boxes on screen, one a line.
std::string ShownBoxes() {
  std::string shown;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
      shown += box->text().toStdString() + "\n";
    }
  }
  return shown;
}

class SessionWaitTest : public ui_test::MainWindowFixture {
 protected:
  // The channel's time-out for one exchange with the bank; a form's wait gets three.
  virtual const char* ChannelTimeoutMs() const = 0;
  void BeforeOpening() override {
    base_test::SetLoginSetting(host_->installation(), "ChannelPostTimeoutMs", ChannelTimeoutMs());
  }

  const hostsim::TestUser& second_ = hostsim::LoadTestUsers().front();

  // The first user logged in and selected.
  void LogInTheFirstUser() {
    ui_test::AnswerNextBox("OK");
    Click(form_->ToolButtonStart);
    ASSERT_TRUE(LogIn(hostsim::TestUsers().front())) << host_->LogText();
    form_->LoginInfoLv->Items()[0]->SetSelected(true);
    ASSERT_TRUE(ui_test::PumpUntil([&] { return form_->LoginInfoLv->Selected() != nullptr; }, 5s));
  }

  // The operator's script up to the first user's payment mode properties asked while the second
  // user's login step holds the gate: the property form once it waits, disabled (null when it
  // did not come to that). modes: the business-mode view it opened from.
  TModalPropertyFrm* AskPropertiesDuringTheSecondLogin(OperatorThread& op, TModalViewFrm*& modes) {
    op.Act([&] { Click(form_->ToolButtonLogin); });
    QWidget* dialog = nullptr;
    EXPECT_TRUE(op.WaitFor([&] {
      dialog = ui_test::ShownWindow("OnlineLoginFrm");
      QWidget* exit = dialog != nullptr ? Child(*dialog, "ExitBtn") : nullptr;
      return exit != nullptr && exit->isEnabled();
    }));
    if (dialog == nullptr) return nullptr;
    op.Look([&] {
      Type(*dialog, "LgnNamCbx", second_.loginName);
      Type(*dialog, "LgnPwdEd", second_.typedPassword);
      host_->host().SetFaults({.delayMs = 1500});
    });
    op.Act([&] { QTest::mouseClick(Child(*dialog, "LoginBtn"), Qt::LeftButton); });
    if (!op.WaitFor([] { return RequestGate::Process().FreeUnits() == 0; }, 10s)) {
      ADD_FAILURE() << "the login step did not take the gate";
      return nullptr;
    }

    op.Act([&] { ChooseMenuItem("MenuLookModal"); });
    EXPECT_TRUE(op.WaitFor([&] {
      modes = Owned<TModalViewFrm>("ModalViewFrm");
      return modes != nullptr && modes->Widget()->isVisible();
    }));
    if (modes == nullptr) return nullptr;
    op.Look([&] { modes->CombTrsTypCod->SetItemIndex(0); });
    op.Act([&] { QTest::mouseClick(modes->btnQuery->Widget(), Qt::LeftButton); });
    EXPECT_TRUE(op.WaitFor([&] { return modes->lvResult->Items().Count() == 1; }));
    op.Look([&] { modes->lvResult->Items()[0]->SetSelected(true); });
    op.Act([&] { modes->lvResult->OnDblClick(modes->lvResult); });
    TModalPropertyFrm* mode = nullptr;
    const bool waits = op.WaitFor(
        [&] {
          mode = Owned<TModalPropertyFrm>("ModalPropertyFrm");
          return mode != nullptr && mode->Widget()->isVisible() && !mode->Widget()->isEnabled();
        },
        10s);
    EXPECT_TRUE(waits) << "the form is disabled while its request waits";
    bool second_in = true;
    op.Look([&] { second_in = host_->form().Sessions().Contains(second_.loginName); });
    EXPECT_FALSE(second_in) << "the properties were asked while the login ran";
    return waits ? mode : nullptr;
  }

  // Waits for the second user's login to end, then lets the bank answer at once again.
  void AwaitTheSecondLogin(OperatorThread& op) {
    EXPECT_TRUE(op.WaitFor([&] { return host_->form().Sessions().Contains(second_.loginName); },
                           90s))
        << ShownBoxes();
    op.Look([&] { host_->host().SetFaults({}); });
  }

  void CloseBoth(OperatorThread& op, TModalPropertyFrm* mode, TModalViewFrm* modes) {
    op.Act([&] { QTest::mouseClick(mode->btnOk->Widget(), Qt::LeftButton); });
    EXPECT_TRUE(op.WaitFor([&] { return Owned<TModalPropertyFrm>("ModalPropertyFrm") == nullptr; }));
    op.Act([&] { modes->Close(); });
    EXPECT_TRUE(op.WaitFor([&] { return Owned<TModalViewFrm>("ModalViewFrm") == nullptr; }));
  }
};

// 30 s an exchange: the form waits up to 90 s, longer than the login's slow answers.
class WaitOutlastsTheLoginTest : public SessionWaitTest {
  const char* ChannelTimeoutMs() const override { return "30000"; }
};

TEST_P(WaitOutlastsTheLoginTest, ThePropertiesComeOnceTheLoginGivesTheGateBack) {
  ASSERT_NO_FATAL_FAILURE(LogInTheFirstUser());
  OperatorThread op([&](OperatorThread& op) {
    TModalViewFrm* modes = nullptr;
    TModalPropertyFrm* mode = AskPropertiesDuringTheSecondLogin(op, modes);
    if (mode == nullptr) return;
    AwaitTheSecondLogin(op);
    ASSERT_TRUE(op.WaitFor(
        [&] { return mode->Widget()->isEnabled() && mode->listAccounts->Items().Count() > 0; },
        60s))
        << ShownBoxes();
    op.Look([&] {
      EXPECT_EQ(ShownBoxes(), "");
      EXPECT_TRUE(mode->ckbHaveAuthFlow->Checked());
      EXPECT_EQ(mode->lbBUSMOD->Caption(), "Payment");
      Check(*mode->Widget(), "modal_property_after_wait");
    });
    CloseBoth(op, mode, modes);
  });
  op.Finish();
}

// 2 s an exchange: the form gives up after 6 s, while the login still holds the gate.
class WaitEndsBeforeTheLoginTest : public SessionWaitTest {
  const char* ChannelTimeoutMs() const override { return "2000"; }
};

TEST_P(WaitEndsBeforeTheLoginTest, TheFormSaysItGaveUpAndTheLateAnswerHarmsNothing) {
  ASSERT_NO_FATAL_FAILURE(LogInTheFirstUser());
  std::string box;
  OperatorThread op([&](OperatorThread& op) {
    TModalViewFrm* modes = nullptr;
    TModalPropertyFrm* mode = AskPropertiesDuringTheSecondLogin(op, modes);
    if (mode == nullptr) return;
    ASSERT_TRUE(op.WaitFor([&] { return !(box = ShownBoxes()).empty(); }, 30s));
    op.Act([] {
      for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* shown = qobject_cast<QMessageBox*>(window); shown && shown->isVisible()) {
          shown->button(QMessageBox::Ok)->click();
        }
      }
    });
    EXPECT_TRUE(op.WaitFor([&] { return mode->Widget()->isEnabled(); }, 10s));
    bool second_in = true;
    op.Look([&] {
      second_in = host_->form().Sessions().Contains(second_.loginName);
      EXPECT_EQ(mode->listAccounts->Items().Count(), 0);
    });
    EXPECT_FALSE(second_in) << "the form gave up while the login held the gate";
    AwaitTheSecondLogin(op);
    // The first user's session serves the request it was given, for no one, and serves on.
    EXPECT_TRUE(op.WaitFor(
        [&] {
          for (const std::string& line : SysLog()) {
            if (line.find("SDKM257") != std::string::npos) return true;
          }
          return false;
        },
        30s));
    CloseBoth(op, mode, modes);
  });
  op.Finish();
  EXPECT_NE(box.find(ui_test::Shown("SDKM256  ;NTMODRTV  ;6", false)), std::string::npos) << box;
}

const auto kLanguages = ::testing::Values("Simplified Chinese", "English");
std::string LanguageName(const ::testing::TestParamInfo<std::string>& info) {
  return info.param == "English" ? "English" : "Chinese";
}
INSTANTIATE_TEST_SUITE_P(Languages, WaitOutlastsTheLoginTest, kLanguages, LanguageName);
INSTANTIATE_TEST_SUITE_P(Languages, WaitEndsBeforeTheLoginTest, kLanguages, LanguageName);

}  // namespace
