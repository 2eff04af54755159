// A field's refusal comes once. In the base module's dialogs, opened from the manager's window
// against the simulated bank as an operator opens them, each checked field is given what its
// check refuses and left the way an operator leaves it (Enter, Tab, F1); every box that comes is
// answered one way (its OK, Enter, Escape, its window's close), each way in turn: the boxes come
// once each, in order, and the field has the focus after them. The dialogs' handlers run on the
// threads that called the base module; their boxes show on the GUI thread, over the dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialog_operator.h"
#include "framework/recording_opener.h"
#include "main_window_fixture.h"
#include "qt/box_answers.h"
#include "test_key.h"

namespace {

using namespace std::chrono_literals;
using qt_test::BoxAnswer;
using qt_test::BoxAnswerer;
using ui_test::AwaitDialog;
using ui_test::Child;
using ui_test::KeyField;
using ui_test::Press;
using ui_test::PumpUntil;
using ui_test::Says;
using ui_test::ShownWindow;
using ui_test::Type;

// How long after the boxes a further one may still come and fail the test.
constexpr auto kQuiet = 800ms;

// A checked field given what it refuses and left with a key.
struct Refusal {
  const char* field;
  std::string typed;
  Qt::Key key;
  // What the boxes say, in order: message ids, or texts of their own.
  std::vector<std::string> boxes;
  // The field with the focus after them, when it is not `field`.
  const char* focused = nullptr;
  // What the field is given once the row is done, so that leaving it refuses nothing.
  std::string passing = "";
};

const char* KeyName(Qt::Key key) {
  return key == Qt::Key_Return ? "Enter" : key == Qt::Key_Tab ? "Tab" : "F1";
}

class FieldRefusalTest : public ui_test::MainWindowFixture {
 protected:
  // The field once the text is typed into it and it has the focus (a key goes to the focused
  // field only), its window made the active one first, as the operator's click into the field
  // makes it; null when it does not get the focus.
  static QWidget* Typed(QWidget& dialog, const char* field, const std::string& text) {
    if (!ui_test::Activate(dialog)) return nullptr;
    Type(dialog, field, text);
    QWidget* widget = KeyField(dialog, field);
    const bool focused = widget != nullptr && PumpUntil([&] { return widget->hasFocus(); }, 10s);
    return focused ? widget : nullptr;
  }

  // Each row, its boxes answered each way in turn.
  static void RefusedOnce(QWidget& dialog, const std::vector<Refusal>& rows) {
    for (const Refusal& row : rows) {
      for (const BoxAnswer way : qt_test::kEveryBoxAnswer) RefusedOnce(dialog, row, way);
      if (!row.passing.empty()) {
        BoxAnswerer unexpected(BoxAnswer::kOk);
        Type(dialog, row.field, row.passing);
        EXPECT_FALSE(PumpUntil([&] { return !unexpected.Texts().empty(); }, kQuiet))
            << ui_test::Joined(unexpected.Texts());
      }
    }
  }

  static void RefusedOnce(QWidget& dialog, const Refusal& row, BoxAnswer way) {
    SCOPED_TRACE(std::string(row.field) + " left with " + KeyName(row.key) +
                 ", each box answered with " + qt_test::NameOf(way));
    BoxAnswerer answers(way);
    QWidget* field = Typed(dialog, row.field, row.typed);
    QWidget* focused = KeyField(dialog, row.focused != nullptr ? row.focused : row.field);
    ASSERT_TRUE(field != nullptr && focused != nullptr);
    QTest::keyClick(field, row.key);
    // The focus may pass through the field before the handler is over (a check inside a move
    // puts it back, the move then ends): it is awaited where it stays. The boxes and the focus
    // hold still for the quiet time, which is also the wait for a further box: one fails it.
    EXPECT_TRUE(HeldFor(
        kQuiet, [&] { return answers.Texts().size() == row.boxes.size() && focused->hasFocus(); }))
        << ui_test::Joined(answers.Texts()) << WhereTheFocusIs(dialog);
    Said(answers, row.boxes);
    EXPECT_TRUE(focused->hasFocus()) << WhereTheFocusIs(dialog);
  }

  // Whether the condition came to hold and went on holding for that long, within a wait's bound.
  static bool HeldFor(std::chrono::milliseconds quiet, const std::function<bool()>& condition) {
    std::optional<std::chrono::steady_clock::time_point> since;
    return PumpUntil([&] {
      if (!condition()) {
        since.reset();
        return false;
      }
      if (!since) since = std::chrono::steady_clock::now();
      return std::chrono::steady_clock::now() - *since >= quiet;
    });
  }

  // The active window and its focused widget, and the dialog's own focused widget (the one that
  // gets the focus when the dialog becomes the active window).
  static std::string WhereTheFocusIs(QWidget& dialog) {
    const auto name = [](const QWidget* widget) {
      return widget != nullptr ? widget->objectName().toStdString() : std::string("nothing");
    };
    return "the active window is " + name(QApplication::activeWindow()) + ", the focus is on " +
           name(QApplication::focusWidget()) + ", the dialog's focused widget is " +
           name(dialog.focusWidget());
  }

  // The boxes answered say these, in order, and no further one comes.
  static void SaidOnce(const BoxAnswerer& answers, const std::vector<std::string>& boxes) {
    EXPECT_FALSE(PumpUntil([&] { return answers.Texts().size() > boxes.size(); }, kQuiet));
    Said(answers, boxes);
  }

  // The boxes answered so far say these, in order.
  static void Said(const BoxAnswerer& answers, const std::vector<std::string>& boxes) {
    const std::vector<std::string>& texts = answers.Texts();
    ASSERT_EQ(texts.size(), boxes.size()) << ui_test::Joined(texts);
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_TRUE(Says(texts[i], boxes[i])) << texts[i] << " is not " << boxes[i];
    }
  }

  // Leaves the dialog through its button: the dialog ends, and the boxes that come on the way
  // (answered with OK) say these. A box may come after the dialog has gone (its caller's report),
  // so both are awaited.
  static void Leave(QWidget& dialog, const char* button,
                    const std::vector<std::string>& boxes = {}) {
    const std::string name = dialog.objectName().toStdString();
    SCOPED_TRACE("leaving " + name + " through " + button);
    BoxAnswerer answers(BoxAnswer::kOk);
    Press(dialog, button);
    EXPECT_TRUE(PumpUntil([&] {
      return ShownWindow(name) == nullptr && answers.Texts().size() >= boxes.size();
    })) << ui_test::Joined(answers.Texts());
    SaidOnce(answers, boxes);
  }

  void InsertKey(const std::string& number) {
    ui_test::InsertTestKey(host_->installation(), number);
  }

  // The desktop has no program for the developer's guide that F1 opens.
  qvtest::RecordingOpener opener_;
};

// The online login of the window's login command: the key PIN of a certificate login, then the
// password of a password login.
TEST_P(FieldRefusalTest, TheOnlineLoginsPinAndPassword) {
  const hostsim::TestUser& user = hostsim::TestUsers()[3];  // tied to a key
  InsertKey(user.keyNumber);
  StartService();
  Click(form_->ToolButtonLogin);
  QWidget* dialog = AwaitDialog("OnlineLoginFrm", "ExitBtn");
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Child(*dialog, "IccPwdEd")->isVisible(); }));
  Type(*dialog, "LgnNamCbx", user.loginName);
  Type(*dialog, "LgnPwdEd", user.typedPassword);
  RefusedOnce(*dialog,
              {{"IccPwdEd", "1", Qt::Key_Return, {"QVMF006"}, nullptr, ui_test::kTestKeyPin},
               {"IccPwdEd", "1", Qt::Key_Tab, {"QVMF006"}, nullptr, ui_test::kTestKeyPin}});
  Press(*dialog, "LgnTyp");
  ASSERT_TRUE(PumpUntil([&] { return !Child(*dialog, "IccPwdEd")->isVisible(); }));
  const std::string tooShort = reinterpret_cast<const char*>(u8"密码长度至少为8位");
  RefusedOnce(*dialog, {{"LgnPwdEd", "1", Qt::Key_Return, {tooShort}, nullptr, user.typedPassword},
                        {"LgnPwdEd", "1", Qt::Key_Tab, {tooShort}, nullptr, user.typedPassword}});
  Leave(*dialog, "ExitBtn");
}

// The logged-in user's login password and login name changes.
TEST_P(FieldRefusalTest, TheLoginPasswordAndLoginNameChanges) {
  StartService();
  const hostsim::TestUser& user = hostsim::TestUsers().back();  // a password of 8 digits
  ASSERT_TRUE(LogIn(user)) << host_->LogText();
  host_->form().LoginInfoLvSelectItem(user.loginName, true);
  ChooseMenuItem("MenuModifyPwd");
  QWidget* password = AwaitDialog("OnlinePwdModifyFrm", "OkBtn");
  ASSERT_NE(password, nullptr);
  // One Enter, one box: Enter refuses the empty new password and moves there. That refusal ends
  // the check, so the current password's check does not run as the move leaves its field; Tab
  // leaves the field to its own check.
  RefusedOnce(*password, {{"PwdEd", "1", Qt::Key_Return, {"BAS0075"}, "NewPwdEd"},
                          {"PwdEd", "1", Qt::Key_Tab, {"QVMF006"}, nullptr, user.typedPassword}});
  Leave(*password, "CancelBtn");
  AwaitCommandEnd();

  ChooseMenuItem("MenuModifyLoginName");
  QWidget* name = AwaitDialog("ModifyLoginNameFrm", "OkBtn");
  ASSERT_NE(name, nullptr);
  RefusedOnce(*name, {{"NewNameEd", "N123", Qt::Key_Return, {"BAS0062"}, "ConfNewNameEd"}});
  Leave(*name, "CancelBtn");
  AwaitCommandEnd();
}

// The communication settings of Ctrl+M: the proxy's address and port warn as they are left;
// Enter in the port stores what they hold, says so once, and the dialog ends.
TEST_P(FieldRefusalTest, TheCommunicationSettingsProxy) {
  PressShortcut(Qt::Key_M);
  QWidget* dialog = AwaitDialog("ComParmCfgFrm", "OkBtn");
  ASSERT_NE(dialog, nullptr);
  Press(*dialog, "ManualRbtn");
  ASSERT_TRUE(PumpUntil([&] { return Child(*dialog, "ProxyChk")->isEnabled(); }));
  Press(*dialog, "ProxyChk");
  ASSERT_TRUE(PumpUntil([&] { return Child(*dialog, "VerifyChk")->isEnabled(); }));
  // A warning keeps no focus: it moves on.
  RefusedOnce(*dialog, {{"ProxyAddrEd", "x", Qt::Key_Tab, {"QVSM021"}, "ProxyPortEd"},
                        {"ProxyPortEd", "a", Qt::Key_Tab, {"QVSM022"}, "VerifyChk"}});
  for (const BoxAnswer way : qt_test::kEveryBoxAnswer) {
    SCOPED_TRACE(std::string("Enter in the port, each box answered with ") + qt_test::NameOf(way));
    if (ShownWindow("ComParmCfgFrm") == nullptr) {
      AwaitCommandEnd();
      PressShortcut(Qt::Key_M);
      dialog = AwaitDialog("ComParmCfgFrm", "OkBtn");
      ASSERT_NE(dialog, nullptr);
    }
    BoxAnswerer answers(way);
    QWidget* port = Typed(*dialog, "ProxyPortEd", "a");
    ASSERT_NE(port, nullptr);
    QTest::keyClick(port, Qt::Key_Return);
    EXPECT_TRUE(PumpUntil([&] {
      return !answers.Texts().empty() && ShownWindow("ComParmCfgFrm") == nullptr;
    })) << ui_test::Joined(answers.Texts());
    SaidOnce(answers, {"SDKM027"});
  }
  AwaitCommandEnd();
}

// The key PIN change of the certificate view (Ctrl+T, nobody logged in): F1 in the current PIN
// says the developer's guide cannot open, and leaves the field as it is; Enter refuses the empty
// new PIN only; Tab leaves the current PIN refused.
// Cancel ends the dialog, and the view says it was cancelled.
TEST_P(FieldRefusalTest, TheKeyPinChange) {
  opener_.SetOpens(false);
  InsertKey("KEY0042");
  // A user logged in and out once: the installation holds the bank's parameter files, which the
  // key-PIN login loads.
  StartService();
  const hostsim::TestUser& user = hostsim::TestUsers().front();
  ASSERT_TRUE(LogIn(user)) << host_->LogText();
  host_->LogOut(user.loginName);
  PressShortcut(Qt::Key_T);
  QWidget* login = AwaitDialog("OfflineLoginFrm", "LoginBtn");
  ASSERT_NE(login, nullptr);
  Type(*login, "IccPwdEd", ui_test::kTestKeyPin);
  Press(*login, "LoginBtn");
  QWidget* view = nullptr;
  {
    BoxAnswerer unexpected(BoxAnswer::kOk);
    EXPECT_TRUE(PumpUntil([&] {
      view = ShownWindow("CertViewFrm");
      auto* general =
          view != nullptr ? qobject_cast<QPlainTextEdit*>(Child(*view, "NormalMo")) : nullptr;
      return general != nullptr && !general->toPlainText().isEmpty();
    })) << ui_test::Joined(unexpected.Texts());
  }
  ASSERT_NE(view, nullptr);
  Press(*view, "btnCertMgr");
  QWidget* pin = AwaitDialog("IDCardPwdModifyFrm", "OkBtn");
  ASSERT_NE(pin, nullptr);
  // Enter refuses the empty new PIN alone, as in the password change.
  RefusedOnce(*pin,
              {{"oldPasswordED", "a1", Qt::Key_F1, {"SDKM282"}},
               {"oldPasswordED", "a1", Qt::Key_Return, {"BAS0056"}, "newPasswordEd"},
               {"oldPasswordED", "a1", Qt::Key_Tab, {"QVMF006"}, nullptr, ui_test::kTestKeyPin}});
  // The dialog's cancel is the operator's own: the view says nothing of it.
  Leave(*pin, "CancelBtn");
  ASSERT_TRUE(PumpUntil([&] { return view->isEnabled(); })) << "the view takes input again";
  Leave(*view, "OkBtn");
  AwaitCommandEnd();
}

INSTANTIATE_TEST_SUITE_P(Languages, FieldRefusalTest, ::testing::Values("Simplified Chinese"),
                         [](const auto&) { return "Chinese"; });

}  // namespace
