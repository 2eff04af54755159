// The wizard's steps and buttons, its pages, the language dialog and the start-up checks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "framework/types/running_marker.h"
#include "installer_fixture.h"
#include "platform/scoped_environment.h"
#include "qvplatform/literal_text.h"
#include "qvplatform/process_marker.h"
#include "setup/hyperlink.h"
#include "setup/setup_app.h"
#include "setup/wizard_pages.h"

namespace setup_test {
namespace {

namespace pc = page_controls;
namespace wc = wizard_controls;
namespace lc = language_controls;
using platform::MessageBoxButton;

// Drives the wizard, its pages, the language dialog, the start-up checks and the link control
// without real windows, through views and hosts that record texts, visibility and calls. Wizard
// tests queue the answers to message boxes, call the button handlers and then read window_, ui_
// and launcher_. Page tests parse a small XML text, hand its first node to the page and call
// OnInitDialog, which fills the view, before anything else. Copying runs on a worker, so tests
// that copy to the end call RunCopy before they look at page five.
TEST_F(InstallerTest, StepsButtonsAndCaptions) {
  MakeWizard();
  wizard_->OnInitDialog();
  const TextDialogView& buttons = window_.controls;
  EXPECT_EQ(buttons.Text(kDialogCaption), "Setup ##1");  // "##" is replaced in buttons only
  struct Step {
    bool back;
    bool next;
    const char* nextCaption;
    const char* quitCaption;
  };
  // Rows are steps one to four, read as steps[step - 1]. Back is missing on the first alone, and
  // on the fourth the next button reads Install, because pressing it there begins the copying.
  const Step steps[] = {{false, true, "&Next", "E&xit"},
                        {true, true, "&Next", "E&xit"},
                        {true, true, "&Next", "E&xit"},
                        {true, true, "&Install", "E&xit"}};
  for (int step = 1; step <= 4; ++step) {
    SCOPED_TRACE(step);
    ASSERT_EQ(wizard_->currentStep(), step);
    EXPECT_EQ(window_.visiblePage, step);
    EXPECT_EQ(buttons.IsVisible(wc::kBack), steps[step - 1].back);
    EXPECT_EQ(buttons.Text(wc::kNext), steps[step - 1].nextCaption);
    EXPECT_EQ(buttons.Text(wc::kQuit), steps[step - 1].quitCaption);
    EXPECT_EQ(buttons.Text(wc::kBack), "&Back");
    // Step four is not left with OnNext here, as that would start the copy worker.
    if (step < 4) wizard_->OnNext();
  }
  wizard_->OnBack();
  wizard_->OnBack();
  wizard_->OnBack();
  EXPECT_EQ(wizard_->currentStep(), 1);
  EXPECT_FALSE(buttons.IsVisible(wc::kBack));
  // One more Back on the first step changes nothing.
  wizard_->OnBack();
  EXPECT_EQ(wizard_->currentStep(), 1);
}

TEST_F(InstallerTest, QuitAsksAndOnlyYesEnds) {
  MakeWizard();
  wizard_->OnInitDialog();
  // The answer has to be queued beforehand, since OnQuit asks and acts on the answer within the
  // one call.
  ui_->QueueMessageBoxAnswer(MessageBoxButton::kNo);
  wizard_->OnQuit();
  EXPECT_FALSE(wizard_->ended());
  ASSERT_EQ(ui_->MessageBoxes().size(), 1u);
  const platform::MessageBoxRequest box = ui_->MessageBoxes()[0];
  EXPECT_EQ(box.text, "Quit ##setup?");
  EXPECT_EQ(box.buttons, platform::MessageBoxButtons::kYesNo);
  // The index counts from 0, so the default is the second button and a bare Enter keeps the
  // installer open.
  EXPECT_EQ(box.default_button, 1u);  // No
  ui_->QueueMessageBoxAnswer(MessageBoxButton::kYes);
  // Closing the window puts the same question as the quit button; Yes ends the wizard with Cancel
  // as its result.
  wizard_->OnClose();
  EXPECT_EQ(window_.endResult, kDialogCancel);
}

TEST_F(InstallerTest, FinishRunsTheTickedActionsAndEndsWithOk) {
  Write("ReadMe.txt", "r");
  MakeWizard();
  GoToInstallPage(target_);
  wizard_->OnNext();
  RunCopy();
  ASSERT_EQ(wizard_->currentStep(), 5);
  const TextDialogView& buttons = window_.controls;
  EXPECT_FALSE(buttons.IsVisible(wc::kBack));
  EXPECT_FALSE(buttons.IsVisible(wc::kNext));
  EXPECT_EQ(buttons.Text(wc::kQuit), "&Finish");
  // pages counts from 0, so this is page five. With the run option off, the read-me is the one
  // action left to do.
  window_.pages[4].SetCheck(pc::kRunNowOption, false);
  // On page five the quit button is Finish: OnQuit puts no question, carries out the ticked
  // actions and ends with OK.
  wizard_->OnQuit();
  EXPECT_EQ(window_.endResult, kDialogOk);
  EXPECT_EQ(launcher_.opened, std::vector<std::string>{target_ + "\\ReadMe.txt"});
  EXPECT_TRUE(launcher_.run.empty());
  EXPECT_TRUE(ui_->MessageBoxes().empty());
}

TEST_F(InstallerTest, CloseWhileCopyingPausesTheWorkerAndNoLetsItGoOn) {
  for (int i = 0; i < 40; ++i) Write("many/f" + std::to_string(i), std::string(1000, 'x'));
  MakeWizard();
  GoToInstallPage(target_);
  ui_->QueueMessageBoxAnswer(MessageBoxButton::kNo);
  wizard_->OnNext();
  // The worker is under way when the question comes. After No the wizard is still open and still
  // copying, and RunCopy brings that same copy to page five.
  wizard_->OnClose();
  EXPECT_FALSE(wizard_->ended());
  EXPECT_TRUE(wizard_->copying());
  RunCopy();
  EXPECT_EQ(wizard_->currentStep(), 5);

  // Yes ends the wizard at once; the worker stops between files.
  window_ = TextWizardWindow();
  MakeWizard();
  GoToInstallPage(target_);
  ui_->QueueMessageBoxAnswer(MessageBoxButton::kYes);
  wizard_->OnNext();
  wizard_->OnClose();
  EXPECT_EQ(window_.endResult, kDialogCancel);
  wizard_.reset();  // waits for the worker
}

TEST(SetupPages, PageFiveHidesEmptyOptionsAndShowsTheCardDriverBelowWindows2000) {
  XML::Parser parser;
  std::istringstream input(
      "<Interface><Five ReadMe=\"\" RunNow=\"Run\" CardDriver=\"http://x/d\"/></Interface>");
  parser.parse(input, "test");
  RecordingLauncher launcher;
  // -1, the value for an unknown Windows, and 410 lie below 500 and show the driver link; 510
  // hides it. The link's text is set in all three cases.
  for (const int version : {-1, 410, 510}) {
    CStepFive five(parser.firstNode(), launcher, version);
    TextDialogView view;
    five.OnInitDialog(view);
    EXPECT_FALSE(view.IsVisible(pc::kReadMeOption));
    EXPECT_TRUE(view.IsVisible(pc::kRunNowOption));
    EXPECT_EQ(view.IsVisible(pc::kCardDriverLink), version < 500) << version;
    EXPECT_EQ(view.Text(pc::kCardDriverLink), "http://x/d");
    five.SetFinishTargets("readme", "program");
    view.SetCheck(pc::kReadMeOption, true);  // a hidden option stays off
    five.RunFinishActions();
    // The click is sent for 510 too, where the link is hidden, and opens it all the same; hence
    // three entries in the launcher.
    five.OnLinkClicked();
  }
  // One launcher serves all three rounds and gathers one program start from each. The read-me,
  // ticked while hidden, appears nowhere in its lists.
  EXPECT_EQ(launcher.run, std::vector<std::string>(3, "program"));
  EXPECT_EQ(launcher.opened, std::vector<std::string>(3, "http://x/d"));

  // Without a Five element nothing is shown and nothing runs.
  CStepFive none(nullptr, launcher, -1);
  TextDialogView view;
  none.OnInitDialog(view);
  none.SetFinishTargets("readme", "program");
  none.RunFinishActions();
  EXPECT_FALSE(view.IsVisible(pc::kReadMeOption));
  EXPECT_FALSE(view.IsVisible(pc::kRunNowOption));
  // Still the three starts from the loop: the page without an element added none, although it was
  // given a program.
  EXPECT_EQ(launcher.run.size(), 3u);
}

TEST(SetupPages, AReadMeOrLinkThatCannotBeOpenedIsNamedInAnErrorBoxInTheChosenLanguage) {
  // Converted to code page 936, so that the XML text and the expected box hold the same bytes.
  const std::string chinese = platform::Cp936(u8"无法打开 ");
  const struct {
    std::string cannotOpen;  // the attribute of Five, "" for none
    std::string box;         // the box, "@" standing for the target
  } cases[] = {
      {"", "@ could not be opened (no program to open it was found)."},
      {chinese + "_$Path", chinese + "@"},
  };
  for (const auto& c : cases) {
    auto ui = std::make_shared<platform::test_support::FakeUserInterface>();
    platform::test_support::ScopedUserInterface scoped(ui);
    XML::Parser parser;
    std::istringstream input(
        "<Interface><Five ReadMe=\"Read\" RunNow=\"\" CardDriver=\"http://x/d\"" +
        (c.cannotOpen.empty() ? "" : " CannotOpen=\"" + c.cannotOpen + "\"") + "/></Interface>");
    parser.parse(input, "test");
    RecordingLauncher launcher;
    // From here the launcher refuses to open anything, so each attempt has to end in a box.
    launcher.opens = false;
    // Version 410 is below 500, which shows the driver link on this page.
    CStepFive five(parser.firstNode(), launcher, 410);
    TextDialogView view;
    five.OnInitDialog(view);
    // The program is empty, as is the RunNow text, so finishing tries the read-me alone.
    five.SetFinishTargets("/opt/qv/ReadMe.txt", "");
    five.RunFinishActions();
    five.OnLinkClicked();
    const auto boxes = ui->MessageBoxes();
    // First the box for the read-me from RunFinishActions, then the one for the link from
    // OnLinkClicked.
    ASSERT_EQ(boxes.size(), 2u);
    const size_t at = c.box.find('@');
    // The target takes the place of '@'. In the first case this gives "/opt/qv/ReadMe.txt could
    // not be opened (no program to open it was found).", the wording used when Five has no
    // CannotOpen attribute.
    EXPECT_EQ(boxes[0].text, std::string(c.box).replace(at, 1, "/opt/qv/ReadMe.txt"));
    EXPECT_EQ(boxes[1].text, std::string(c.box).replace(at, 1, "http://x/d"));
    EXPECT_EQ(boxes[0].icon, platform::MessageBoxIcon::kError);
  }
}

// The desktop's opener may fail after the link's click returned: the same box comes then, from
// the thread that watched the opener. Until the launcher lets go of the refusal the opening is at
// work, which the program's end waits for (its patience ends the wait unless a box shows).
TEST(SetupPages, ALinkWhoseOpenerFailsLaterGetsTheSameBox) {
  auto ui = std::make_shared<platform::test_support::FakeUserInterface>();
  platform::test_support::ScopedUserInterface scoped(ui);
  XML::Parser parser;
  std::istringstream input("<Interface><Five CardDriver=\"http://x/d\"/></Interface>");
  parser.parse(input, "test");
  RecordingLauncher launcher;
  CStepFive five(parser.firstNode(), launcher, 410);
  TextDialogView view;
  five.OnInitDialog(view);
  // With no opening begun there is nothing to wait for, even for a caller that still has patience.
  EXPECT_TRUE(five.openings().Settled(false));
  five.OnLinkClicked();
  // The click itself reported no failure; the launcher only kept a refusal to call later.
  EXPECT_TRUE(ui->MessageBoxes().empty());
  ASSERT_EQ(launcher.later.size(), 1u);
  ASSERT_TRUE(launcher.later[0]);
  // The kept refusal counts as an opening at work. Settled(true), a wait whose patience has run
  // out, accepts that because no box is showing.
  EXPECT_FALSE(five.openings().Settled(false));
  EXPECT_TRUE(five.openings().Settled(true));
  // The refusal is called from another thread, as the opener's watcher would do it. The join makes
  // sure that the call is over before the checks below.
  std::thread(launcher.later[0]).join();
  EXPECT_FALSE(five.openings().Settled(false)) << "the launcher still holds the refusal";
  // Having been called does not settle the opening; destroying the launcher's copy of the refusal
  // does.
  launcher.later.clear();
  EXPECT_TRUE(five.openings().Settled(false));
  const auto boxes = ui->MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "http://x/d could not be opened (no program to open it was found).");
  EXPECT_EQ(boxes[0].icon, platform::MessageBoxIcon::kError);
}

TEST(SetupPages, InstalledTextPlaceholdersAndProgressLines) {
  XML::Parser parser;
  std::istringstream input(
      "<Interface><Two First=\"first\" Installed=\"_$Ent_$InstalledVer_$Ent\"/>"
      "<Four Confirm=\"c\" File=\"F:\" Directory=\"D:\"/></Interface>");
  parser.parse(input, "test");
  CStepTwo two(parser.firstNode());
  TextDialogView twoView;
  two.OnInitDialog(twoView);
  // The last argument decides: with false the page keeps its First text, although both versions
  // are given.
  two.ShowInstalledInfo("d", "1.0", "2.0", false);
  EXPECT_EQ(twoView.Text(pc::kText), "first");
  two.ShowInstalledInfo("d", "1.0", "2.0", true);
  // Each _$Ent becomes a carriage return and line feed and _$InstalledVer becomes "1.0", so the
  // text is "1.0" between two line ends.
  EXPECT_EQ(twoView.Text(pc::kText), "\r\n1.0\r\n");

  CStepFour four(parser.firstNode());
  TextDialogView fourView;
  four.OnInitDialog(fourView);
  EXPECT_EQ(fourView.ranges.at(pc::kProgressBar), std::make_pair(0, kProgressRange));
  // The progress lines stay hidden until there is something to report.
  EXPECT_FALSE(fourView.IsVisible(pc::kFileLine));
  four.ShowProgress("/opt/x/", "a.so", 1234);
  // The label from the XML goes straight before the value with no space added: "D:" and "/opt/x/"
  // make "D:/opt/x/".
  EXPECT_EQ(fourView.Text(pc::kDirectoryLine), "D:/opt/x/");
  EXPECT_EQ(fourView.Text(pc::kFileLine), "F:a.so");
  EXPECT_EQ(fourView.positions.at(pc::kProgressBar), 1234);
  // A step text takes over the file line without its "F:" label, and the directory line is hidden.
  four.ShowStepText("Writing");
  EXPECT_FALSE(fourView.IsVisible(pc::kDirectoryLine));
  EXPECT_EQ(fourView.Text(pc::kFileLine), "Writing");
}

TEST(SetupPages, BrowseTakesTheChosenFolderAndCancelKeepsIt) {
  auto ui = std::make_shared<platform::test_support::FakeUserInterface>();
  platform::test_support::ScopedUserInterface scoped(ui);
  // Page three works without an XML element as well, which is enough to test the browsing.
  CStepThree three(nullptr);
  TextDialogView view;
  three.OnInitDialog(view);
  three.SetFolder("/opt/a", false);
  // An empty optional stands for a folder dialog that was cancelled.
  ui->QueueFolderDialogAnswer(std::nullopt);
  three.OnBrowse();
  EXPECT_EQ(three.GetFolder(), "/opt/a");
  ui->QueueFolderDialogAnswer("/srv/b");
  three.OnBrowse();
  // The chosen folder is shown with a closing slash: "/srv/b" becomes "/srv/b/".
  EXPECT_EQ(view.Text(pc::kFolderEdit), "/srv/b/");
  // The dialog starts at the folder the page holds at that moment.
  EXPECT_EQ(ui->FolderDialogs().at(0).initial_folder, "/opt/a");
}

TEST(SetupLanguage, SystemLanguageIsPreselectedAndSelectionChangesTheTexts) {
  XML::Parser parser;
  std::istringstream input(
      "<CFG-ROOT><CHS DisplayName=\"Simplified\" Title=\"T1\" Prompt=\"P1\" YesBtn=\"##OK\" "
      "CancelBtn=\"C1\"/><ENG DisplayName=\"English\" Title=\"T2\" Prompt=\"P2\" YesBtn=\"Y2\" "
      "CancelBtn=\"C##2\"/><!-- note --></CFG-ROOT>");
  parser.parse(input, "test");
  CLanguageDialog dialog(parser.firstNode());
  TextDialogView view;
  dialog.OnInitDialog(view, "ENG");
  // The comment adds an empty line; lines come in name order.
  EXPECT_EQ(view.lists.at(lc::kLanguageList),
            (std::vector<std::string>{"", "Simplified", "English"}));
  // The list shows DisplayName values, while GetLanguage gives the name of the element they came
  // from.
  EXPECT_EQ(dialog.GetLanguage(), "ENG");
  EXPECT_EQ(view.Text(kDialogCaption), "T2");
  EXPECT_EQ(view.Text(lc::kCancel), "C&2");
  EXPECT_EQ(view.Text(lc::kLanguageList), "English");

  // Stands in for the user's choice. OnSelchangeLanguage reads the shown name back from the list
  // and finds its section by it.
  view.SetControlText(lc::kLanguageList, "Simplified");
  dialog.OnSelchangeLanguage();
  EXPECT_EQ(dialog.GetLanguage(), "CHS");
  EXPECT_EQ(view.Text(lc::kOk), "&OK");
  EXPECT_EQ(view.Text(lc::kPrompt), "P1");

  // A name that belongs to no section leaves the language chosen before in force.
  view.SetControlText(lc::kLanguageList, "Unknown");
  dialog.OnSelchangeLanguage();
  EXPECT_EQ(dialog.GetLanguage(), "CHS");

  // A system language without a section: the resource texts stay.
  CLanguageDialog other(parser.firstNode());
  TextDialogView otherView;
  other.OnInitDialog(otherView, "CHSBIG5");
  EXPECT_EQ(otherView.Text(kDialogCaption), "");
}

TEST(SetupWelcome, FadeReachesFullOpacityAfterOneHundredTicks) {
  CWelcomeFade fade;
  int alpha = 0;
  for (int tick = 1; tick <= 99; ++tick) {
    alpha = fade.OnTimer();
    EXPECT_FALSE(fade.Complete());
  }
  // In whole numbers 99 * 255 / 100 is 25245 / 100 = 252, so the fade is still short of 255 one
  // tick before its end.
  EXPECT_EQ(alpha, 99 * 255 / 100);
  EXPECT_EQ(fade.OnTimer(), 255);
  EXPECT_TRUE(fade.Complete());
}

// The frame's window layer, recorded.
class RecordingFrame final : public FrameHost {
 public:
  void EndWelcome() override { calls.push_back("end welcome"); }
  // Initialising the dialog with ENG selects that language, which is why the frame later passes
  // the ENG section to RunWizard. The result stands for OK or Cancel.
  bool RunLanguageDialog(CLanguageDialog& dialog) override {
    TextDialogView view;
    dialog.OnInitDialog(view, "ENG");
    calls.push_back("language");
    return accept;
  }
  // The command is recorded and not carried out, so a test has to send the following command to
  // the frame itself.
  void PostCommand(int command) override { calls.push_back(std::to_string(command)); }
  void ShowMaximized() override { calls.push_back("maximised"); }
  void RunWizard(XML::Node* language, const std::string&) override {
    calls.push_back("wizard " + (language ? language->name : std::string("none")));
  }
  void Close() override { calls.push_back("close"); }

  bool accept = true;
  std::vector<std::string> calls;
};

TEST_F(InstallerTest, StartUpChecksPrepareSetupXmlAndTheFrameRunsTheWizard) {
  ScopedEnvironment runtime("XDG_RUNTIME_DIR", installation_.root());
  // Nothing has written Setup.xml yet, so the first start-up stops with the message about damage.
  // The same object is used for the later attempts, which shows that a refused start can be
  // repeated.
  CSetupApp app(fs_, installation_.registry());
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{"The Setup Program was Damage, Please Download it again!"});

  std::string xml = kSetupXmlTemplate;
  xml.replace(xml.find('@'), 1, "");
  Write(kSetupXml, xml);
  {
    // Another process's marker: Retry asks again, Cancel ends.
    platform::ProcessMarker other;
    ASSERT_EQ(other.Acquire(kRunningMarkerName), platform::MarkerAcquire::kAcquired);
    ui_->QueueMessageBoxAnswer(MessageBoxButton::kRetry);
    ui_->QueueMessageBoxAnswer(MessageBoxButton::kCancel);
    EXPECT_FALSE(app.InitInstance());
    // The damage message from before and two questions: Retry checks the marker again, finds it
    // still held and asks once more, and Cancel then ends the start-up.
    EXPECT_EQ(ui_->MessageBoxes().size(), 3u);
    EXPECT_EQ(ui_->MessageBoxes()[1].text, "Quaynet is running,Please shut down QuayNet !");
    EXPECT_EQ(ui_->MessageBoxes()[1].buttons, platform::MessageBoxButtons::kRetryCancel);
  }
  // The other marker was given up at the end of its scope, so the start-up goes through and takes
  // the marker itself.
  ASSERT_TRUE(app.InitInstance());
  EXPECT_TRUE(platform::IsProcessMarkerHeld(kRunningMarkerName));
  EXPECT_NE(Read(installer_ + "/Setup.bak"), "<missing>");
  // The start-up has expanded the variables in Setup.xml, and a Setup.bak now lies beside it.
  EXPECT_EQ(Read(installer_ + "/Setup.xml").find("_$ProgramFiles"), std::string::npos);
  ASSERT_NE(app.mainFrame(), nullptr);

  RecordingFrame frame;
  // The two commands are sent in their working order: the first ends the welcome, asks for the
  // language and posts a command, the second runs the wizard with the language chosen in the
  // first.
  app.mainFrame()->OnCommand(kAskLanguageCommand, frame);
  app.mainFrame()->OnCommand(kRunWizardCommand, frame);
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"end welcome", "language", "32801", "maximised",
                                                   "wizard ENG", "close"}));
  frame.calls.clear();
  frame.accept = false;
  app.mainFrame()->OnCommand(kAskLanguageCommand, frame);
  // A declined language dialog closes the frame at once; no command is posted and nothing is
  // maximised.
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"end welcome", "language", "close"}));
}

TEST_F(InstallerTest, FrameRefusesAnUnreadableSetupXmlWithTheReadersText) {
  struct Case {
    const char* xml;
    const char* text;
  };
  // The first text breaks the syntax with an attribute that has no value, and the message names
  // its element. The second is well formed but lacks the root element the installer needs.
  const Case cases[] = {
      {"<CFG-ROOT><ENG x/></CFG-ROOT>", "ENG: invalid attribute"},
      {"<?xml version=\"1.0\"?><OTHER/>", "Setup.xml has no CFG-ROOT element."},
  };
  for (const Case& c : cases) {
    try {
      // The constructor reads the XML and has to throw; reaching the next line is itself the
      // failure.
      CMainFrame frame(c.xml);
      ADD_FAILURE() << c.xml;
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(c.text), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace setup_test

namespace setup_test {
namespace {

TEST(SetupHyperLink, RedWhileThePointerIsOverItBlueOtherwise) {
  CHyperLink link;
  link.SetLink("http://x/d");
  EXPECT_EQ(link.colour(), CHyperLink::kBlue);
  // The result tells whether the pointer entered or left, so a caller has to repaint only on such
  // a change.
  EXPECT_TRUE(link.OnMouseMove(true));
  EXPECT_EQ(link.colour(), CHyperLink::kRed);
  EXPECT_FALSE(link.OnMouseMove(true));  // already hovering: nothing to repaint
  EXPECT_TRUE(link.OnMouseMove(false));
  EXPECT_EQ(link.colour(), CHyperLink::kBlue);
  EXPECT_EQ(link.link(), "http://x/d");
}

}  // namespace
}  // namespace setup_test
