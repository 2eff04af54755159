// The main form's logic on a form kept in memory: its panels, the session list with its six
// columns and selection, the log-out question and the items that follow the service and the
// selection, the close question and the closing order.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>

#include "forms/memory_form_view.h"
#include "manager/core/mainform/log_row_colours.h"
#include "manager/core/mainform/main_form_core.h"
#include "manager/core/mainform/main_form_options.h"
#include "manager/core/mainform/main_form_queue.h"
#include "platform/scoped_user_interface.h"
#include "support/session_fixture.h"

namespace {

using platform::MessageBoxButton;
using platform::MessageBoxIcon;

// Joins the form under test to an in-memory view. Tests call the form's handlers directly, then
// read the outcome back from the view, the port's system log, the recorded message boxes and the
// SDK's log-out counter.
class MainFormLogicTest : public SessionFixture {
 protected:
  MainFormLogicTest() {
    form_.SetListenAddress("127.0.0.1");
    form_.SetView(&view_);
    // Set before any test body runs, so that StartService finds both options in place.
    port_.SetOption("ServicePort", "0");
    port_.SetOption("ServiceType", "HTTP");
  }

  // Takes a login to its end by hand: each posted message is waited for and passed to
  // HandleMessage here, the state message before the done one. Callers can check the session list
  // as soon as this returns.
  void LogInThroughForm() {
    form_.LogIn();
    for (uint32_t number : {kSessionLoginState, kSessionLoginDone}) {
      auto message = WaitForPost(number);
      form_.HandleMessage(message);
    }
  }

  std::vector<std::string> Panels() const { return view_.Items("StatusBar1"); }
  bool On(const char* name) const { return view_.Enabled(name); }

  // Declared before form_, which holds a pointer to it. Members are destroyed in reverse order, so
  // the view is still there while the form is taken down.
  forms::MemoryFormView view_;
  MainFormCore form_{port_, Context(), ServiceLimits{}};
};

TEST_F(MainFormLogicTest, CreationWritesSdkm038FirstAndShowsTheStartPanels) {
  // Four empty panels stand in for the status bar. Creation fills the second and third and leaves
  // the outer two empty; the first gets its text at closing.
  view_.SetItems("StatusBar1", {"", "", "", ""});
  form_.FormCreate();
  // Stops the test here on an empty log, since front() on an empty vector is undefined.
  ASSERT_FALSE(port_.SysLog().empty());
  EXPECT_NE(port_.SysLog().front().find("SDKM038"), std::string::npos);
  EXPECT_EQ(Panels(), (std::vector<std::string>{"", "SDKM090", "SDKM043", ""}));
  EXPECT_TRUE(On("ToolButtonStart"));
  EXPECT_FALSE(On("ToolButtonStop"));
  EXPECT_FALSE(On("MenuLogin"));
}

TEST_F(MainFormLogicTest, ALoginAddsOneRowOfSixColumnsAndFollowsTheServiceAndSelection) {
  form_.FormCreate();
  ASSERT_TRUE(form_.StartService());
  EXPECT_FALSE(On("MenuStartService"));
  EXPECT_TRUE(On("MenuStopService"));
  EXPECT_TRUE(On("PMenuLogin"));
  LogInThroughForm();

  const std::vector<forms::ListViewRow> rows = view_.Rows("LoginInfoLv");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].caption, "ann");
  // The caption is the first column, so five sub-items make up the six.
  ASSERT_EQ(rows[0].sub_items.size(), 5u);
  EXPECT_EQ(rows[0].sub_items[0], "Ann");
  EXPECT_EQ(rows[0].sub_items[1], "SDKM019");  // no card login
  EXPECT_EQ(rows[0].sub_items[3], "SDKM020");
  EXPECT_EQ(rows[0].sub_items[4], "C1");
  EXPECT_TRUE(rows[0].selected);
  // The number after the semicolon follows the sessions: 1 with one user in. With none left the
  // panel goes back to SDKM043.
  EXPECT_EQ(Panels()[2], "SDKM040  ;1");
  // With a user logged in the service cannot be stopped; the selected row can be logged out.
  EXPECT_FALSE(On("ToolButtonStop"));
  EXPECT_TRUE(On("ToolButtonLogout"));
  EXPECT_TRUE(On("MenuLookModal"));

  // The same name again: no second row, the first selected, SDKM017 with its id.
  form_.LoginInfoLvSelectItem("ann", false);
  EXPECT_FALSE(On("MenuLogout"));
  form_.LogIn();
  // Only the done message is waited for on this repeated login.
  auto done = WaitForPost(kSessionLoginDone);
  form_.HandleMessage(done);
  EXPECT_EQ(view_.Rows("LoginInfoLv").size(), 1u);
  EXPECT_TRUE(view_.Rows("LoginInfoLv")[0].selected);
  EXPECT_TRUE(On("MenuLogout")) << "the selected row can be logged out";
  EXPECT_EQ(ui_->MessageBoxes().back().text, "SDKM017 SDKM017  ;ann");
}

TEST_F(MainFormLogicTest, LogoutAsksFirstAndRemovesTheRow) {
  form_.FormCreate();
  ASSERT_TRUE(form_.StartService());
  LogInThroughForm();

  // Nothing selected: SDKM021, nothing changes.
  form_.LoginInfoLvSelectItem("ann", false);
  form_.MenuLogoutClick();
  EXPECT_EQ(ui_->MessageBoxes().back().text, "SDKM021");
  EXPECT_EQ(form_.Sessions().Size(), 1u);

  // Cancelled at the question: nothing changes.
  form_.LoginInfoLvSelectItem("ann", true);
  // The answer has to be queued before the click, because the question is asked and answered
  // inside MenuLogoutClick.
  ui_->QueueMessageBoxAnswer(MessageBoxButton::kCancel);
  form_.MenuLogoutClick();
  EXPECT_EQ(ui_->MessageBoxes().back().text, "SDKM022  ;ann");
  EXPECT_EQ(ui_->MessageBoxes().back().icon, MessageBoxIcon::kQuestion);
  EXPECT_EQ(form_.Sessions().Size(), 1u);

  ui_->QueueMessageBoxAnswer(MessageBoxButton::kOk);
  // The wait outlives this body: the fixture's end closes the form through it too.
  const auto waited = std::make_shared<std::atomic<bool>>(false);
  // Spins until the form's condition holds, yielding so that other threads can run. As the wait
  // ends only then, the session count can be checked right after the click.
  form_.SetStopWait([waited](const std::function<bool()>& ended) {
    waited->store(true);
    while (!ended()) std::this_thread::yield();
  });
  form_.MenuLogoutClick();
  EXPECT_TRUE(waited->load()) << "the main thread's wait for the session serves its events";
  EXPECT_EQ(form_.Sessions().Size(), 0u);
  // Exactly one for the whole test: neither the click without a selection nor the cancelled
  // question reached the SDK's log-out.
  EXPECT_EQ(sdk_.logouts.load(), 1);
  EXPECT_TRUE(view_.Rows("LoginInfoLv").empty());
  EXPECT_EQ(Panels()[2], "SDKM043");
  EXPECT_TRUE(On("ToolButtonStop"));
  EXPECT_FALSE(On("ToolButtonLogout"));
}

TEST_F(MainFormLogicTest, AFailedReloginMarksTheRowAndItsItemsFollowAtTheNextSelection) {
  form_.FormCreate();
  LogInThroughForm();
  // A hand-made state message for the user already listed, sent without a second LogIn. Its fields
  // are filled first, as the move into the record leaves this pointer null.
  auto state = std::make_unique<LoginMessage>();
  state->state = 1;
  state->login_name = "ann";
  state->text = "relogin failed";
  platform::PostedMessage message;
  message.number = kSessionLoginState;
  message.record = std::move(state);
  form_.HandleMessage(message);
  EXPECT_EQ(view_.Rows("LoginInfoLv")[0].sub_items[3], "SDKM104");
  EXPECT_TRUE(port_.SysLogContains("relogin failed"));
  // Still enabled although the row already shows SDKM104: the state message changes the row, and
  // the item is worked out again at the next selection event.
  EXPECT_TRUE(On("MenuLookModal"));
  form_.LoginInfoLvSelectItem("ann", true);
  EXPECT_FALSE(On("MenuLookModal"));
}

TEST_F(MainFormLogicTest, ClosingAsksThenLogsEveryUserOutBeforeSdkm039Once) {
  form_.FormCreate();
  ui_->QueueMessageBoxAnswer(MessageBoxButton::kCancel);
  EXPECT_FALSE(form_.FormCloseQuery());
  // Compares the seven characters of the message id only, leaving the rest of the question's text
  // open.
  EXPECT_EQ(ui_->MessageBoxes().back().text.substr(0, 7), "SDKM026");
  ASSERT_TRUE(form_.StartService());
  LogInThroughForm();
  form_.FormClose();
  // A second close must change nothing: the counts below still expect one log-out and one SDKM039
  // line.
  form_.FormClose();
  EXPECT_EQ(Panels()[0], "SDKM025");
  EXPECT_FALSE(form_.IsServiceRunning());
  EXPECT_EQ(sdk_.logouts.load(), 1);
  const std::vector<std::string> log = port_.SysLog();
  int last_lines = 0;
  // The comparison adds 1 for a line holding the id and 0 otherwise.
  for (const std::string& line : log) last_lines += line.find("SDKM039") != std::string::npos;
  EXPECT_EQ(last_lines, 1);
  EXPECT_NE(log.back().find("SDKM039"), std::string::npos);
}

}  // namespace

namespace {

TEST(LogRowColoursTest, ErrorsRedAndNoticesBlueOnYellowTheRestBlackOnWhite) {
  struct Case {
    const char* kind;
    uint32_t background;
    uint32_t text;
  };
  // Colours are written red first: 0xFF0000 is red, 0x0000FF blue and 0xFFFF00 yellow. An empty
  // kind gets the plain black on white.
  for (const Case& c : {Case{"SDKM049", 0xFFFF00, 0xFF0000}, Case{"SDKM166", 0xFFFF00, 0x0000FF},
                        Case{"SDKM048", 0xFFFFFF, 0x000000}, Case{"", 0xFFFFFF, 0x000000}}) {
    const LogRowColours colours = LogRowColoursOf(c.kind);
    EXPECT_EQ(colours.background, c.background) << c.kind;
    EXPECT_EQ(colours.text, c.text) << c.kind;
  }
}

}  // namespace

namespace {

TEST(MainFormOptionsTest, PanelsOnUnlessSetAndTheAutoLockNeedsWholeMinutes) {
  std::map<std::string, std::string> options;
  // Captures the map by reference, so the same reader sees the options assigned later. A name not
  // in the map reads as an empty string, which is how an unset option looks here.
  auto read = [&options](const std::string& name) { return options[name]; };
  MainFormOptions read_back = ReadMainFormOptions(read);
  EXPECT_TRUE(read_back.run_info);
  EXPECT_TRUE(read_back.run_status);
  EXPECT_FALSE(read_back.auto_lock);
  options = {
      {"RunInfo", "FALSE"}, {"RunStatus", "true"}, {"AutoLock", "TRUE"}, {"AutoLockTime", "5"}};
  read_back = ReadMainFormOptions(read);
  EXPECT_FALSE(read_back.run_info);
  // The value's case counts: lower-case "true" turns the panel off, while leaving the option unset
  // keeps it on.
  EXPECT_FALSE(read_back.run_status);
  // 5 minutes * 60 * 1000 = 300000 ms.
  EXPECT_EQ(read_back.auto_lock_ms, 300000u);
  // Text that is not a positive whole number gives 0; "2.5" is not cut down to 2.
  for (const char* minutes : {"", "x", "0", "-3", "2.5"}) {
    EXPECT_EQ(AutoLockInterval(minutes), 0u) << minutes;
  }
}

}  // namespace

namespace {

// Without a window a box prints the application's title as its caption, and both through the
// console's conversion.
TEST(MainFormQueueTest, BoxesPrintACaptionThroughTheConsole) {
  MainFormQueue queue;
  queue.SetConsole("Title", [](const std::string& text) { return "<" + text + ">"; });
  platform::MessageBoxRequest box;
  box.text = "text";
  // Capturing has to start before the box is shown, or its output would go to the real stderr.
  testing::internal::CaptureStderr();
  queue.ShowMessageBox(box);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_NE(printed.find("<Title>: <text>"), std::string::npos) << printed;
}

}  // namespace
