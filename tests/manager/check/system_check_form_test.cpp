// The system check form's logic: a run started when shown, the thread's messages shown, closing
// refused during a run, and saving the results.
#include "manager/monitoring/check/system_check_form.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "check_test_support.h"
#include "forms/memory_form_view.h"
#include "platform/fake_user_interface.h"
#include "platform/scoped_user_interface.h"

namespace {

using platform::test_support::FakeUserInterface;

// The form in memory, whose result view can be made to fail.
class FakeView final : public forms::MemoryFormView {
 public:
  // The handle 77 comes back later as the owner of the save dialog, which shows that the form
  // hands its own window to the dialog.
  FakeView() { set_handle(77); }
  void AddLine(const std::string& control, const std::string& text, bool highlight) override {
    // The throw comes before the base call, so a failing add leaves no line behind in the view.
    if (failAdds) throw std::runtime_error("widget failure");
    MemoryFormView::AddLine(control, text, highlight);
  }
  // The result view's lines, "red:" before a highlighted one.
  std::vector<std::string> results() const {
    const Control& result = At("redResult");
    std::vector<std::string> lines;
    // Texts and highlight flags lie in two parallel lists, so one index must serve both.
    for (size_t i = 0; i < result.items.size(); ++i) {
      lines.push_back((result.highlighted[i] ? "red:" : "") + result.items[i]);
    }
    return lines;
  }
  bool checkEnabled() const { return At("btnSystemCheck").enabled; }
  bool saveEnabled() const { return At("btnSaveResult").enabled; }
  std::string checkCaption() const { return At("btnSystemCheck").text; }
  // Shortens the names of the two controls the tests care about. The name of another control is
  // returned as it is, so a failed comparison shows where the focus really went.
  std::string focus() const {
    if (ActiveControl() == "btnSystemCheck") return "check";
    return ActiveControl() == "redResult" ? "result" : ActiveControl();
  }

  bool failAdds = false;
};

class SystemCheckFormTest : public check_test::CheckFixture {
 protected:
  // The interface must exist before scopedUi_ takes it, so ui_ has to stay declared ahead of
  // scopedUi_: members are built in the order of their declaration.
  SystemCheckFormTest() : ui_(std::make_shared<FakeUserInterface>()), scopedUi_(ui_) {}

  // Handles the form's messages until 1527 has been handled.
  void RunToTheEnd(SystemCheckFormCore& form) {
    // The number of rounds is limited, so a run that never ends makes the caller's check of
    // Running() fail and does not hang the test.
    for (int round = 0; round < 1000 && form.Running(); ++round) {
      form.Window().WaitForMessage(10);
      form.DispatchMessages();
    }
  }

  std::shared_ptr<FakeUserInterface> ui_;
  platform::test_support::ScopedUserInterface scopedUi_;
  // Each form made in a test holds this view by reference. As a member of the fixture it outlives
  // those local forms.
  FakeView view_;
};

TEST_F(SystemCheckFormTest, ShownFormRunsTheCheckOnceAndShowsItsLines) {
  check_->Start(1);
  SystemCheckFormCore form(view_, check_.get());
  form.InitForm();
  // No message has been dispatched yet, so the form counts as running from the request on, not
  // from the thread's first message.
  EXPECT_TRUE(form.Running());
  EXPECT_FALSE(view_.checkEnabled());
  form.btnSystemCheckClick();  // ignored while running

  // Closing is refused while the run is requested or running.
  EXPECT_FALSE(form.FormCloseQuery());
  // An assertion that stops the test, because the next two lines read element 0.
  ASSERT_EQ(ui_->MessageBoxes().size(), 1u);
  EXPECT_NE(ui_->MessageBoxes()[0].text.find("SDKM163"), std::string::npos);
  EXPECT_EQ(ui_->MessageBoxes()[0].icon, platform::MessageBoxIcon::kError);

  RunToTheEnd(form);
  EXPECT_FALSE(form.Running());
  EXPECT_TRUE(view_.checkEnabled());
  EXPECT_TRUE(view_.saveEnabled());
  EXPECT_EQ(view_.checkCaption(), "SDKM110");
  EXPECT_EQ(view_.status(), "SDKM115");
  EXPECT_EQ(view_.focus(), "check");
  ASSERT_FALSE(view_.results().empty());
  // rfind with start position 0 finds the text at the very beginning or not at all, so this is a
  // test for a prefix. The time that follows is left open here.
  EXPECT_EQ(view_.results().front().rfind("SDKM153  ;", 0), 0u);
  EXPECT_EQ(view_.results().back(), "SDKM154  ;2024-01-31 08:05:09");
  EXPECT_TRUE(form.FormCloseQuery());
  // The count is still the 1 from the refusal above: a close that is allowed shows no message box.
  EXPECT_EQ(ui_->MessageBoxes().size(), 1u);

  // A second run starts with an empty result view; only one run was made for the two clicks.
  form.btnSystemCheckClick();
  RunToTheEnd(form);
  // Had the first run's lines been kept, this would still pass, as they start alike; what it
  // proves is that the view begins with a start line again.
  EXPECT_EQ(view_.results().front().rfind("SDKM153  ;", 0), 0u);
}

TEST_F(SystemCheckFormTest, FormGoneDuringItsRunIsPostedNoMore) {
  std::atomic<bool> release{false};
  std::atomic<int> commands{0};
  services_->commandHook = [&](const probes::CommandLine&, std::string&,
                               const probes::CancelCheck&) {
    // The increment yields the old value, so the very first command alone waits for release. Later
    // commands, those of the second run included, pass at once.
    if (commands++ == 0) {
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  };
  check_->Start(1);
  {
    // The form lives in the inner block and is destroyed at its closing brace, while the check
    // thread is still held inside its first command.
    auto form = std::make_unique<SystemCheckFormCore>(view_, check_.get());
    form->InitForm();
    while (commands == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Released after the form is gone, so whatever the first run still has to post comes when its
  // receiver no longer exists.
  release = true;
  // The run goes on to its end; a new form gets a run of its own.
  FakeView view;
  SystemCheckFormCore form(view, check_.get());
  form.InitForm();
  RunToTheEnd(form);
  EXPECT_FALSE(form.Running());
  EXPECT_EQ(view.results().front().rfind("SDKM153  ;", 0), 0u);
}

TEST_F(SystemCheckFormTest, MessagesChangeTheViewAsTheRunGoes) {
  // The check is not started here. Messages go straight into WndProc, so their order is fixed and
  // no thread plays a part.
  SystemCheckFormCore form(view_, check_.get());
  // An old line is put in first so that the clearing at the start of a run can be seen.
  view_.SetItems("redResult", {"old"});
  form.WndProc(CheckMessage{kCheckRunStarted});
  EXPECT_EQ(view_.status(), "SDKM114");
  EXPECT_FALSE(view_.saveEnabled());
  EXPECT_TRUE(view_.results().empty());
  form.WndProc(CheckMessage{kCheckResultText, "plain", false});
  form.WndProc(CheckMessage{kCheckResultText, "problem", true});
  EXPECT_EQ(view_.results(), (std::vector<std::string>{"plain", "red:problem"}));
  EXPECT_EQ(view_.focus(), "result");
  // From here on AddLine throws. The exception must not leave WndProc, and the end message after
  // it must still enable saving.
  view_.failAdds = true;
  form.WndProc(CheckMessage{kCheckResultText, "lost", false});
  form.WndProc(CheckMessage{1234, "not ours", true});
  form.WndProc(CheckMessage{kCheckRunEnded});
  EXPECT_TRUE(view_.saveEnabled());
  EXPECT_EQ(view_.status(), "SDKM115");
}

TEST_F(SystemCheckFormTest, SavingWritesThePlainTextAndSaysWhere) {
  SystemCheckFormCore form(view_, check_.get());
  // Sets the control's text itself, not its list of lines, since the text is what ends up in the
  // file.
  view_.At("redResult").text = "line 1\r\nline 2\r\n";
  const std::string path = installation_.NewFolder("out") + "result.txt";
  ui_->QueueFileDialogAnswer(platform::FileDialogChoice{{path}, 1});
  form.btnSaveResultClick();
  std::ifstream file(path, std::ios::binary);
  // The file was opened in binary mode, so the line breaks are compared byte for byte.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), view_.At("redResult").text);
  ASSERT_EQ(ui_->FileDialogs().size(), 1u);
  EXPECT_EQ(ui_->FileDialogs()[0].kind, platform::FileDialogKind::kSave);
  EXPECT_EQ(ui_->FileDialogs()[0].filter, "Text files (*.txt)|*.TXT");
  EXPECT_EQ(ui_->FileDialogs()[0].default_extension, "txt");
  EXPECT_EQ(ui_->FileDialogs()[0].owner, 77u);
  ASSERT_EQ(ui_->MessageBoxes().size(), 1u);
  EXPECT_EQ(ui_->MessageBoxes()[0].text, "SDKM113" + path);
  EXPECT_EQ(ui_->MessageBoxes()[0].icon, platform::MessageBoxIcon::kInformation);

  // A cancelled dialog and a file that cannot be written show nothing.
  ui_->QueueFileDialogAnswer(std::nullopt);
  form.btnSaveResultClick();
  ui_->QueueFileDialogAnswer(
      platform::FileDialogChoice{{installation_.File("no/such/folder/r.txt")}, 1});
  form.btnSaveResultClick();
  // Still the one box of the successful save above.
  EXPECT_EQ(ui_->MessageBoxes().size(), 1u);
}

}  // namespace
