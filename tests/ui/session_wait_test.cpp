// A user's login dialog and another user's business modes at once, as an operator meets them on
// the X display: the dialog's login step holds the request gate while the bank answers slowly,
// and the mode properties the operator asks for meanwhile wait for that gate. The window serves
// its events all along (the operator's every look is answered): the waiting form is disabled, the
// login ends, and the properties come once the gate is free.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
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

class SessionWaitTest : public ui_test::MainWindowFixture {};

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

TEST_P(SessionWaitTest, ModePropertiesWaitForAnotherUsersLoginWhileTheWindowServes) {
  ui_test::AnswerNextBox("OK");
  Click(form_->ToolButtonStart);
  const hostsim::TestUser& first = hostsim::TestUsers().front();
  ASSERT_TRUE(LogIn(first)) << host_->LogText();
  form_->LoginInfoLv->Items()[0]->SetSelected(true);
  ASSERT_TRUE(ui_test::PumpUntil([&] { return form_->LoginInfoLv->Selected() != nullptr; }, 5s));
  const hostsim::TestUser& second = hostsim::LoadTestUsers().front();

  bool waited_disabled = false, second_in_while_waiting = false;
  OperatorThread op([&](OperatorThread& op) {
    // The second user's login dialog, filled in; its login step then holds the gate while the
    // bank takes three seconds for each answer.
    op.Act([&] { Click(form_->ToolButtonLogin); });
    QWidget* dialog = nullptr;
    ASSERT_TRUE(op.WaitFor([&] {
      dialog = ui_test::ShownWindow("OnlineLoginFrm");
      QWidget* exit = dialog != nullptr ? Child(*dialog, "ExitBtn") : nullptr;
      return exit != nullptr && exit->isEnabled();
    }));
    op.Look([&] {
      Type(*dialog, "LgnNamCbx", second.loginName);
      Type(*dialog, "LgnPwdEd", second.typedPassword);
      host_->host().SetFaults({.delayMs = 3000});
    });
    op.Act([&] { QTest::mouseClick(Child(*dialog, "LoginBtn"), Qt::LeftButton); });
    ASSERT_TRUE(op.WaitFor([] { return RequestGate::Process().FreeUnits() == 0; }, 10s))
        << "the login step holds the gate";

    // The first user's modes, and the properties of its payment mode.
    op.Act([&] { ChooseMenuItem("MenuLookModal"); });
    TModalViewFrm* modes = nullptr;
    ASSERT_TRUE(op.WaitFor([&] {
      modes = Owned<TModalViewFrm>("ModalViewFrm");
      return modes != nullptr && modes->Widget()->isVisible();
    }));
    op.Look([&] { modes->CombTrsTypCod->SetItemIndex(0); });
    op.Act([&] { QTest::mouseClick(modes->btnQuery->Widget(), Qt::LeftButton); });
    ASSERT_TRUE(op.WaitFor([&] { return modes->lvResult->Items().Count() == 1; }));
    op.Look([&] { modes->lvResult->Items()[0]->SetSelected(true); });
    op.Act([&] { modes->lvResult->OnDblClick(modes->lvResult); });
    TModalPropertyFrm* mode = nullptr;
    waited_disabled = op.WaitFor(
        [&] {
          mode = Owned<TModalPropertyFrm>("ModalPropertyFrm");
          return mode != nullptr && mode->Widget()->isVisible() && !mode->Widget()->isEnabled();
        },
        10s);
    ASSERT_NE(mode, nullptr);
    op.Look([&] { second_in_while_waiting = host_->form().Sessions().Contains(second.loginName); });
    EXPECT_FALSE(second_in_while_waiting) << "the properties were asked while the login ran";

    // The login ends while the form waits; then the properties come.
    EXPECT_TRUE(op.WaitFor([&] { return host_->form().Sessions().Contains(second.loginName); },
                           90s))
        << host_->LogText();
    op.Look([&] { host_->host().SetFaults({}); });
    ASSERT_TRUE(op.WaitFor(
        [&] { return mode->Widget()->isEnabled() && mode->listAccounts->Items().Count() > 0; },
        60s));
    op.Look([&] {
      EXPECT_TRUE(mode->ckbHaveAuthFlow->Checked());
      EXPECT_EQ(mode->lbBUSMOD->Caption(), "Payment");
      Check(*mode->Widget(), "modal_property_after_wait");
    });
    op.Act([&] { QTest::mouseClick(mode->btnOk->Widget(), Qt::LeftButton); });
    EXPECT_TRUE(op.WaitFor([&] { return Owned<TModalPropertyFrm>("ModalPropertyFrm") == nullptr; }));
    op.Act([&] { modes->Close(); });
    EXPECT_TRUE(op.WaitFor([&] { return Owned<TModalViewFrm>("ModalViewFrm") == nullptr; }));
  });
  op.Finish();
  EXPECT_TRUE(waited_disabled) << "the form is disabled while its request waits";
}

INSTANTIATE_TEST_SUITE_P(Languages, SessionWaitTest,
                         ::testing::Values("Simplified Chinese", "English"), [](const auto& info) {
                           return info.param == "English" ? "English" : "Chinese";
                         });

}  // namespace
