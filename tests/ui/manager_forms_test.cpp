// The forms the manager's window opens, on the X display against the simulated bank host, in
// Chinese and in English: the settings and the allowed-address dialog (loaded, refused, saved,
// applied to the window at once, read-only while a service runs), the system check (its own run,
// the red spans as the widget shows them) and the log viewer (a communication
// log decoded into the form, a large one into its plain file), the business modes and the plug-in
// forms (a test plug-in downloaded from the bank, installed, and uninstalled while a request holds
// it). Every form's screenshot passes the layout check.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextEdit>

#include "framework/recording_opener.h"
#include "framework/system/shell_open.h"
#include "hostsim/transactions/fixed_width_calls.h"
#include "hostsim/transactions/plugin_transactions.h"
#include "installation/built_paths.h"
#include "main_window_fixture.h"
#include "manager/core/logs/log_time.h"
#include "manager/core/plugins/plugin_files.h"
#include "manager/core/sessions/qvsdk_main.h"
#include "manager/forms/diagnostics/diagnostics_frms.h"
#include "manager/forms/modes/mode_frms.h"
#include "manager/forms/plugins/plugin_frms.h"
#include "manager/forms/settings/settings_frm.h"
#include "manager/monitoring/check/check_messages.h"
#include "manager/tools/zip/memory_zip.h"
#include "qvplatform/file_system.h"
#include "qvplatform/literal_text.h"
#include "workbook_cells.h"

namespace {

using manager::TfrmSystemCheck;
using manager::TIPSettingFrm;
using manager::TLookLogFrm;
using manager::TModalPropertyFrm;
using manager::TModalViewFrm;
using manager::TPluginDownloadFrm;
using manager::TPluginManagerFrm;
using manager::TSettingFrm;
using ui_test::MainWindowFixture;
using ui_test::Shown;
using namespace std::chrono_literals;

// A UTF-8 literal as the widgets' texts are compared.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

class ManagerFormsTest : public MainWindowFixture {
 protected:
  // Answers the next file dialog with the path.
  static void AnswerFileDialog(const std::string& path) { ui_test::AnswerNextFileDialog(path); }

  // Opens the list's pop-up menu with the right mouse button and clicks its item of that caption
  // (as the widgets show it), as the operator does.
  static void ChoosePopupItem(vcl::TControl* list, const std::string& caption) {
    auto* view = qobject_cast<QAbstractScrollArea*>(list->Widget());
    ASSERT_NE(view, nullptr);
    // Through the window, as the X server delivers a click: the window turns the right button's
    // press into the context-menu event. The operator's click makes the window active first: a
    // menu that opens while no window of the program is active (a box over the form has just
    // closed, and the desktop has not yet given the keyboard back) is closed again at once.
    QWidget* window = view->window();
    ASSERT_NE(window->windowHandle(), nullptr);
    ASSERT_TRUE(ui_test::Activate(*window)) << "the list's window did not become active";
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {},
                      view->viewport()->mapTo(window, QPoint(20, 10)));
    QMenu* menu = nullptr;
    ASSERT_TRUE(ui_test::PumpUntil(
        [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; },
        5s))
        << "no pop-up menu";
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->text().toStdString() == caption) chosen = action;
    }
    ASSERT_NE(chosen, nullptr) << caption;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
  }

  // Runs act on the modal form of that name once it is up (its FormShow has run) and takes
  // input (a form waiting for its session's answer is disabled, and the wait serves the events).
  template <class F>
  void WhenFormUp(const char* name, std::function<void(F&, QWidget&)> act) {
    ui_test::WhenModal([this, name, act](QWidget& modal) {
      F* form = Owned<F>(name);
      if (modal.objectName() != name || form == nullptr || !modal.isEnabled()) return false;
      act(*form, modal);
      return true;
    });
  }

  // Clicks the button's widget as the user does, wherever it lies on its form.
  static void Press(vcl::TControl* control) {
    if (auto* button = qobject_cast<QAbstractButton*>(control->Widget())) button->click();
    QApplication::processEvents();
    QApplication::processEvents();
  }

  // Clicks a button whose click brings a message box, and hands the box's text over.
  std::string ClickForBox(vcl::TControl* button) {
    const std::shared_ptr<const std::string> text = ui_test::AnswerNextBoxText("OK");
    Press(button);
    ui_test::PumpUntil([&] { return !text->empty(); }, ui_test::kAnswerLimit);
    return *text;
  }

  std::string Option(const std::string& name) {
    return std::string(manager::GetOption(name, false, ""));
  }

  // Starts the service on a free port and answers the account-list request of a user nobody
  // logged in, as the service answers this client (127.0.0.1).
  std::string RequestThroughTheService() {
    SetOption("ServicePort", "0");
    ui_test::AnswerNextBox("OK");
    Click(form_->ToolButtonStart);
    EXPECT_TRUE(host_->form().IsServiceRunning()) << host_->LogText();
    if (!host_->form().IsServiceRunning()) return std::string();
    std::string answer;
    std::thread client([&] {
      answer = manager_e2e::PostOverHttp(host_->form().BoundPort(),
                                         manager_e2e::AccountListRequest("nobody"));
    });
    ui_test::PumpUntil([&] { return !answer.empty(); });
    client.join();
    return answer;
  }

  // Starts the service and logs the demo user in through the window; `select` selects its row.
  void StartAndLogInTheDemoUser(bool select) {
    ui_test::AnswerNextBox("OK");
    Press(form_->ToolButtonStart);
    ASSERT_TRUE(LogIn(hostsim::TestUsers().front())) << host_->LogText();
    if (!select) return;
    form_->LoginInfoLv->Items()[0]->SetSelected(true);
    ASSERT_TRUE(
        ui_test::PumpUntil([&] { return form_->LoginInfoLv->Selected() != nullptr; }, 5s));
  }
};

TEST_P(ManagerFormsTest, SettingsAreLoadedRefusedSavedAndAppliedAtOnce) {
  SetOption("ServiceType", "http");
  SetOption("ServicePort", "8081");
  SetOption("IPAddressCheck", "TRUE");
  SetOption("IPCheckList", "10.0.0.1");
  ASSERT_TRUE(form_->QVGroupBox3->Visible());
  std::string saved;
  WhenFormUp<TSettingFrm>("SettingFrm", [&](TSettingFrm& settings, QWidget& modal) {
    // A lower-case type ticks no button; the stored port stays as stored.
    for (vcl::TQVRadioButton* button :
         {settings.rbSocket, settings.rbHttp, settings.rbHTTPWEB, settings.rbHTTPS}) {
      EXPECT_FALSE(button->Checked()) << button->Name();
    }
    EXPECT_EQ(settings.edListenPort->Text(), "8081");
    EXPECT_TRUE(settings.chkErpCheck->Checked());
    EXPECT_TRUE(settings.btAdd->Enabled());
    EXPECT_FALSE(settings.btnDelete->Enabled());
    EXPECT_TRUE(settings.chkRunInfo->Checked()) << "RunInfo absent reads TRUE";
    for (int page = 0; page < settings.pcSetting->PageCount(); ++page) {
      settings.pcSetting->SetActivePageIndex(page);
      Check(modal, "settings_" + settings.pcSetting->Pages(page)->Name());
    }
    settings.pcSetting->SetActivePageIndex(0);
    // Each type proposes its port when clicked.
    const std::pair<vcl::TQVRadioButton*, const char*> ports[] = {{settings.rbSocket, "1080"},
                                                                  {settings.rbHttp, "8080"},
                                                                  {settings.rbHTTPWEB, "8080"},
                                                                  {settings.rbHTTPS, "443"}};
    for (const auto& [button, port] : ports) {
      Press(button);
      EXPECT_EQ(settings.edListenPort->Text(), port) << button->Name();
    }
    // Ports out of range are refused and the form stays open.
    for (const char* port : {"0", "65536"}) {
      settings.edListenPort->SetText(port);
      const std::string refused = ClickForBox(settings.btnSet);
      EXPECT_NE(refused.find(Shown("SDKM081", true)), std::string::npos) << refused;
      EXPECT_TRUE(modal.isVisible());
    }
    settings.edListenPort->SetText("00080");

    // An allowed address through its dialog: a refused one first, then one with blanks.
    settings.pcSetting->SetActivePageIndex(2);
    std::string badAddress;
    WhenFormUp<TIPSettingFrm>("IPSettingFrm", [&](TIPSettingFrm& dialog, QWidget& box) {
      Check(box, "ip_setting");
      dialog.edAddr->SetText("10.0.255.1");
      badAddress = ClickForBox(dialog.btnOk);
      dialog.edAddr->SetText(" 10.1.2.3 ");
      Press(dialog.btnOk);
    });
    Press(settings.btAdd);
    EXPECT_EQ(badAddress, Shown("SDKM064", false));
    ASSERT_EQ(settings.listAddress->Items().Count(), 2);
    EXPECT_EQ(settings.listAddress->Items()[1]->Caption(), "10.1.2.3");

    // The first address clicked and deleted: its row goes, and the delete button with it.
    auto* addresses = qobject_cast<QTreeWidget*>(settings.listAddress->Widget());
    ASSERT_NE(addresses, nullptr);
    QTest::mouseClick(addresses->viewport(), Qt::LeftButton, {},
                      addresses->visualItemRect(addresses->topLevelItem(0)).center());
    ASSERT_TRUE(ui_test::PumpUntil([&] { return settings.btnDelete->Enabled(); }, 5s));
    Press(settings.btnDelete);
    ASSERT_EQ(settings.listAddress->Items().Count(), 1);
    EXPECT_FALSE(settings.btnDelete->Enabled()) << "nothing left to delete";

    settings.pcSetting->SetActivePageIndex(4);
    Press(settings.chkRunInfo);
    EXPECT_FALSE(settings.chkRunInfo->Checked());
    saved = ClickForBox(settings.btnSet);
  });
  PressShortcut(Qt::Key_S);
  EXPECT_EQ(saved, Shown("SDKM078", true));
  EXPECT_EQ(Owned<TSettingFrm>("SettingFrm"), nullptr) << "the form is freed";
  EXPECT_EQ(Option("ServiceType"), "HTTPS");
  EXPECT_EQ(Option("ServicePort"), "00080");
  EXPECT_EQ(Option("IPCheckList"), "10.1.2.3");
  EXPECT_EQ(Option("RunInfo"), "FALSE");
  // Applied to the window at once.
  EXPECT_FALSE(form_->QVGroupBox3->Visible());
  EXPECT_FALSE(form_->timerRunInfo->Enabled());

  // The saved list refuses this client's address.
  SetOption("ServiceType", "HTTP");
  const std::string answer = RequestThroughTheService();
  EXPECT_NE(answer.find("SDKM035"), std::string::npos) << answer;

  // While the service runs the form only shows the settings.
  bool shown = false;
  WhenFormUp<TSettingFrm>("SettingFrm", [&](TSettingFrm& settings, QWidget& modal) {
    shown = true;
    EXPECT_FALSE(settings.btnSet->Visible());
    EXPECT_EQ(settings.btnExit->Caption(), MessageText("SDKM075", true));
    Check(modal, "settings_running");
    Press(settings.btnExit);
  });
  Click(form_->ToolButtonSetting);
  EXPECT_TRUE(shown);
}

// An installation whose settings were never saved (no IPAddressCheck stored): the form shows the
// address check the service applies, and saving it from another tab, with the address tab never
// looked at, keeps the check on; the service goes on refusing a client that is not on the list.
// Switched off by the operator, the check lets the client in, and the system log says so in the
// installation's language.
TEST_P(ManagerFormsTest, TheAddressCheckShownIsTheOneAppliedAndASaveKeepsIt) {
  SetOption("IPCheckList", "10.0.0.1");
  ASSERT_EQ(Option("IPAddressCheck"), "");
  const auto saveWith = [this](const std::function<void(TSettingFrm&)>& change) {
    std::string saved;
    WhenFormUp<TSettingFrm>("SettingFrm", [&](TSettingFrm& settings, QWidget& modal) {
      change(settings);
      settings.edListenPort->SetText("8081");  // the service's free port "0" is no port to save
      saved = ClickForBox(settings.btnSet);
      if (modal.isVisible()) Press(settings.btnExit);  // refused: the form is left
    });
    PressShortcut(Qt::Key_S);
    EXPECT_EQ(saved, Shown("SDKM078", true));
  };
  bool ticked = false;
  saveWith([&](TSettingFrm& settings) {
    ticked = settings.chkErpCheck->Checked();
    EXPECT_TRUE(settings.btAdd->Enabled());
    settings.pcSetting->SetActivePageIndex(0);
    Press(settings.rbHttp);
  });
  EXPECT_TRUE(ticked) << "the service checks addresses while IPAddressCheck is absent";
  EXPECT_EQ(Option("IPAddressCheck"), "TRUE");
  EXPECT_EQ(Option("IPCheckList"), "10.0.0.1");

  // The request of a client that is not on the list; the service stops again after it, as the
  // form saves only while no service runs.
  const auto request = [this] {
    const std::string answer = RequestThroughTheService();
    ui_test::AnswerNextBox("OK");
    Click(form_->ToolButtonStop);
    EXPECT_TRUE(ui_test::PumpUntil([this] { return !host_->form().IsServiceRunning(); }));
    return answer;
  };
  EXPECT_NE(request().find("SDKM035"), std::string::npos);

  saveWith([](TSettingFrm& settings) {
    settings.pcSetting->SetActivePageIndex(2);
    Press(settings.chkErpCheck);
    EXPECT_FALSE(settings.chkErpCheck->Checked());
  });
  EXPECT_EQ(Option("IPAddressCheck"), "FALSE");
  EXPECT_EQ(Option("IPCheckList"), "10.0.0.1") << "the list is kept for the next time";
  EXPECT_EQ(request().find("SDKM035"), std::string::npos);
  const std::string warning =
      platform::ConvertText(Shown("SDKM341", true), platform::kCodePageUtf8, platform::kCodePageAcp);
  bool logged = false;
  for (const std::string& line : SysLog()) logged = logged || line.find(warning) != std::string::npos;
  EXPECT_TRUE(logged) << ui_test::Joined(SysLog());
}

// Whether each of the view's last lines is red as a whole or not at all, by the widget's colours.
std::vector<std::pair<std::string, bool>> LastLines(QTextEdit& edit, int count) {
  std::vector<std::pair<std::string, bool>> lines;
  for (QTextBlock block = edit.document()->lastBlock(); block.isValid() && count > 0;
       block = block.previous()) {
    if (block.text().isEmpty() && lines.empty()) continue;
    int red = 0, other = 0;
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
      const QTextFragment part = fragment.fragment();
      (part.charFormat().foreground().color() == QColor(Qt::red) ? red : other) += part.length();
    }
    lines.insert(lines.begin(), {block.text().toStdString(), red > 0 && other == 0});
    if (red > 0 && other > 0) lines.front().first += " (partly red)";
    --count;
  }
  return lines;
}

TEST_P(ManagerFormsTest, SystemCheckRunsWhenShownAndShowsRedSpans) {
  bool done = false;
  WhenFormUp<TfrmSystemCheck>("frmSystemCheck", [&](TfrmSystemCheck& check, QWidget& modal) {
    // The run starts by itself once the form is shown.
    ASSERT_TRUE(ui_test::PumpUntil([&] { return check.Core().Running(); }, 10s));
    EXPECT_FALSE(check.btnSystemCheck->Enabled());
    ASSERT_TRUE(ui_test::PumpUntil([&] { return !check.Core().Running(); }, 240s));
    EXPECT_TRUE(check.btnSystemCheck->Enabled());
    EXPECT_TRUE(check.btnSaveResult->Enabled());
    EXPECT_EQ(check.btnSystemCheck->Caption(), MessageText("SDKM110", true));
    // Checking again. The refused close while a run goes on is the operator's test
    // (system_check_operator_test.cpp): the form asks only once control is back in its loop.
    qobject_cast<QAbstractButton*>(check.btnSystemCheck->Widget())->click();
    ASSERT_TRUE(check.Core().Running());
    ASSERT_TRUE(ui_test::PumpUntil([&] { return !check.Core().Running(); }, 240s));
    EXPECT_GT(check.redResult->Lines().Count(), 0);

    // A sequence of the thread's messages through the window's queue.
    CheckMessageQueue& window = check.Core().Window();
    window.PostCheckMessage({kCheckRunStarted});
    window.PostCheckMessage({kCheckResultText, "plain line", false});
    window.PostCheckMessage({kCheckResultText, "red one\r\nred two", true});
    window.PostCheckMessage({kCheckResultText, "after", false});
    window.PostCheckMessage({kCheckRunEnded});
    ASSERT_TRUE(ui_test::PumpUntil([&] { return check.redResult->Lines().Count() == 4; }, 10s));
    auto* edit = modal.findChild<QTextEdit*>("redResult");
    ASSERT_NE(edit, nullptr);
    const std::vector<std::pair<std::string, bool>> expected = {
        {"plain line", false}, {"red one", true}, {"red two", true}, {"after", false}};
    EXPECT_EQ(LastLines(*edit, 4), expected);
    Check(modal, "system_check");
    Press(check.btnExit);
    done = true;
  });
  ChooseMenuItem("T1");
  EXPECT_TRUE(done);
  EXPECT_EQ(Owned<TfrmSystemCheck>("frmSystemCheck"), nullptr);
}

TEST_P(ManagerFormsTest, LogViewerDecodesACommunicationLogAndALargeOneIntoItsPlainFile) {
  manager::TQVCryptSub* crypt = host_->assembly().CryptSub();
  ASSERT_NE(crypt, nullptr);
  const std::string folder = host_->installation().NewFolder("logs");
  const std::string small = folder + "20260101.txt";
  std::string entries;
  for (const char* text : {"<request one/>", "<reply two/>"}) {
    entries += crypt->EncryptText(text) + "\r\n";
  }
  ASSERT_TRUE(platform::DefaultFileSystem().WriteFile(small, entries).ok());
  // A large log: one entry repeated past 11 MiB.
  const std::string line = crypt->EncryptText(std::string(4000, 'x')) + "\r\n";
  std::string large_text;
  while (large_text.size() < 11534336) large_text += line;
  const std::string large = folder + "20260102.log";
  ASSERT_TRUE(platform::DefaultFileSystem().WriteFile(large, large_text).ok());

  std::string decoded_box;
  bool done = false;
  WhenFormUp<TLookLogFrm>("LookLogFrm", [&](TLookLogFrm& viewer, QWidget& modal) {
    AnswerFileDialog(small);
    Press(viewer.btnSelect);
    ASSERT_TRUE(ui_test::PumpUntil([&] { return viewer.btnRefresh->Enabled(); }, 10s));
    EXPECT_EQ(viewer.edPath->Text(), small);
    EXPECT_EQ(viewer.redLog->Text(), "<request one/><reply two/>");
    EXPECT_TRUE(viewer.btnSaveLog->Enabled());
    Check(modal, "log_viewer");

    AnswerFileDialog(large);
    ui_test::AnswerNextBox("OK", &decoded_box);
    Press(viewer.btnSelect);
    ASSERT_TRUE(ui_test::PumpUntil([&] { return !decoded_box.empty(); }, 120s));
    EXPECT_EQ(viewer.redLog->Text(), "");
    EXPECT_FALSE(viewer.btnSaveLog->Enabled());
    Press(viewer.btnSaveLog);  // disabled: nothing happens
    modal.close();
    done = true;
  });
  Click(form_->ToolButtonLog);
  EXPECT_TRUE(done);
  const std::string plain = folder + "20260102_plain.txt";
  EXPECT_EQ(decoded_box, Shown("SDKM165  ;" + plain, true));
  std::string decoded;
  ASSERT_TRUE(platform::DefaultFileSystem().ReadFile(plain, &decoded).ok());
  EXPECT_EQ(decoded.size(), large_text.size() / line.size() * 4000);
  EXPECT_EQ(decoded.find_first_not_of('x'), std::string::npos);
  EXPECT_EQ(Owned<TLookLogFrm>("LookLogFrm"), nullptr);
}

TEST_P(ManagerFormsTest, LogPackingOfTheDayGivesItsArchiveAndNoClearCopy) {
  manager::TQVCryptSub* crypt = host_->assembly().CryptSub();
  ASSERT_NE(crypt, nullptr);
  // The work folder lies in the user's data folder: one of this test's own.
  const std::string data = host_->installation().NewFolder("data");
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  const manager::LocalStamp now = manager::ToLocalStamp(manager::LogClock::now());
  const std::string day = manager::DayText(now);
  const std::string year = host_->installation().install() + "Log/" + manager::YearText(now) + "/";
  const std::map<std::string, std::string> written = {
      {day + "_1.txt", crypt->EncryptText("<request/>") + "\r\n"},
      {"CommCheckLog[" + day + "].txt", "check of today\r\n"},
      {"CommCheckLog[19990101].txt", "check of another day\r\n"},
      {day + "_1_plain.txt", "the viewer's copy\r\n"},
      {"TraceLog.txt", "trace\r\n"},
  };
  for (const auto& [name, content] : written) {
    ASSERT_TRUE(platform::DefaultFileSystem().WriteFile(year + name, content).ok()) << name;
  }
  std::string packed;
  WhenFormUp<TSettingFrm>("SettingFrm", [&](TSettingFrm& settings, QWidget&) {
    settings.pcSetting->SetActivePageIndex(4);
    packed = ClickForBox(settings.QVButton1);
    Press(settings.btnExit);
  });
  Press(form_->ToolButtonSetting);
  const std::string work = data + "qvsdk/QVSDKTemp";
  const std::string archive = work + "/" + day + ".zip";
  EXPECT_EQ(packed, Shown("SDKM195", true) + archive);
  std::vector<platform::FolderEntry> left;
  ASSERT_TRUE(platform::DefaultFileSystem().ListFolder(work, &left).ok());
  ASSERT_EQ(left.size(), 1u) << "only the archive stays";
  EXPECT_EQ(left[0].name, day + ".zip");
  std::string bytes;
  ASSERT_TRUE(platform::DefaultFileSystem().ReadFile(archive, &bytes).ok());
  std::vector<manager::ZipEntry> entries;
  ASSERT_TRUE(manager::ReadZipEntries(bytes, &entries));
  std::map<std::string, std::string> inside;
  for (const auto& entry : entries) inside[entry.name] = entry.content;
  EXPECT_EQ(inside.size(), 3u);
  EXPECT_EQ(inside["QVSDKTemp/" + day + "_1.txt"], "<request/>");
  EXPECT_EQ(inside["QVSDKTemp/CommCheckLog[" + day + "].txt"], "check of today\r\n");
  EXPECT_NE(inside["QVSDKTemp/SysLog.txt"], "");
}

// A list saved as a workbook through the list's pop-up menu, then opened by the desktop; saved
// again over a workbook with a sheet of the operator's own, that sheet stays.
TEST_P(ManagerFormsTest, TheLoginListSavedAsAWorkbookReadsBackWithTheSameCells) {
  ASSERT_NO_FATAL_FAILURE(StartAndLogInTheDemoUser(false));
  struct Opener final : ShellOpener {
    bool Open(const std::string& address) override {
      opened.push_back(address);
      return true;
    }
    std::vector<std::string> opened;
  } opener;
  ShellOpener* previous = InstallShellOpener(&opener);
  const std::string path = host_->installation().NewFolder("saved") + "users.xlsx";
  AnswerFileDialog(path);
  ChooseMenuItem("PMenuSaveUserList");
  InstallShellOpener(previous);
  EXPECT_EQ(opener.opened, std::vector<std::string>{path});
  std::string bytes;
  ASSERT_TRUE(platform::DefaultFileSystem().ReadFile(path, &bytes).ok());
  const std::vector<std::string> captions =
      GetParam() == "English"
          ? std::vector<std::string>{"Login name", "User name", "Card user",
                                     "Login time", "Status",    "Company no."}
          : std::vector<std::string>{platform::Cp936(u8"登录名"),   platform::Cp936(u8"用户名"),
                                     platform::Cp936(u8"卡用户"),   platform::Cp936(u8"登录时间"),
                                     platform::Cp936(u8"状态"),     platform::Cp936(u8"公司网银号")};
  const std::vector<std::vector<std::string>> cells = ui_test::WorkbookCells(bytes);
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0], captions);
  ASSERT_EQ(cells[1].size(), captions.size());
  const hostsim::TestUser& user = hostsim::TestUsers().front();
  EXPECT_EQ(cells[1][0], user.loginName);
  EXPECT_EQ(cells[1][5], user.companyNumber);
}

// Another form's list saved from its pop-up menu: a file there that is no workbook is replaced
// only when the operator says so.
TEST_P(ManagerFormsTest, TheAllowedAddressesAreSavedAndAFileThatIsNoWorkbookIsReplacedOnlyWhenAsked) {
  SetOption("IPCheckList", "10.0.0.1");
  const bool english = GetParam() == "English";
  const std::string path = host_->installation().NewFolder("saved") + "notes.xlsx";
  ASSERT_TRUE(platform::DefaultFileSystem().WriteFile(path, "the operator's notes").ok());
  qvtest::RecordingOpener opener;
  std::string refused;
  std::string replaced;
  WhenFormUp<TSettingFrm>("SettingFrm", [&](TSettingFrm& settings, QWidget&) {
    settings.pcSetting->SetActivePageIndex(2);
    const std::string save = english ? "Save as a workbook..." : Utf8(u8"另存为Excel文件...");
    AnswerFileDialog(path);
    ui_test::AnswerNextBox("Cancel", &refused);
    ChoosePopupItem(settings.listAddress, save);
    ui_test::PumpUntil([&] { return !refused.empty(); }, 10s);
    AnswerFileDialog(path);
    ui_test::AnswerNextBox("OK", &replaced);
    ChoosePopupItem(settings.listAddress, save);
    ui_test::PumpUntil([&] { return !opener.opened().empty(); }, 10s);
    Press(settings.btnExit);
  });
  PressShortcut(Qt::Key_S);
  const std::string question =
      english ? "The file " + path +
                    " is not a workbook whose other sheets can be kept; replace the whole file?"
              : Utf8(u8"文件") + path + Utf8(u8"不是可以保留其它工作表的工作簿,是否替换整个文件?");
  EXPECT_EQ(refused, question);
  EXPECT_EQ(replaced, question);
  EXPECT_EQ(opener.opened(), std::vector<std::string>{path});
  std::string bytes;
  ASSERT_TRUE(platform::DefaultFileSystem().ReadFile(path, &bytes).ok());
  const std::string caption = english ? "Allowed addresses" : platform::Cp936(u8"允许访问IP地址");
  EXPECT_EQ(ui_test::WorkbookCells(bytes),
            (std::vector<std::vector<std::string>>{{caption}, {"10.0.0.1"}}));
}

// The demo user's modes and accounts from the simulated bank, through the user's session.
TEST_P(ManagerFormsTest, BusinessModesOfTheDemoUserFromTheBank) {
  ASSERT_NO_FATAL_FAILURE(StartAndLogInTheDemoUser(true));
  bool shown = false;
  WhenFormUp<TModalViewFrm>("ModalViewFrm", [&](TModalViewFrm& modes, QWidget& modal) {
    shown = true;
    // One item a code, in the order of the codes (the supply-chain login adds N03010).
    const std::vector<std::string> codes = modes.CombTrsTypCod->Items().ToVector();
    ASSERT_EQ(codes.size(), 3u);
    EXPECT_EQ(codes[0].substr(0, 7), "N02030=");
    EXPECT_EQ(codes[1].substr(0, 7), "N03010=");
    EXPECT_EQ(codes[2].substr(0, 7), "N03020=");
    // Payments: the operator mode only.
    modes.CombTrsTypCod->SetItemIndex(0);
    Press(modes.btnQuery);
    ASSERT_EQ(modes.lvResult->Items().Count(), 1);
    EXPECT_EQ(modes.lvResult->Items()[0]->Caption(), "Payment");
    EXPECT_FALSE(modes.grpTrscod->Visible());
    // Its properties on a double click.
    modes.lvResult->Items()[0]->SetSelected(true);
    bool properties = false;
    WhenFormUp<TModalPropertyFrm>("ModalPropertyFrm", [&](TModalPropertyFrm& mode, QWidget& box) {
      ASSERT_TRUE(ui_test::PumpUntil([&] { return mode.listAccounts->Items().Count() > 0; }, 30s));
      properties = true;
      EXPECT_TRUE(mode.ckbHaveAuthFlow->Checked());
      EXPECT_FALSE(mode.ckbNOOPRLMT->Checked());
      EXPECT_TRUE(mode.ckbRCVLMT->Checked());
      EXPECT_EQ(mode.lbBUSMOD->Caption(), "Payment");
      EXPECT_EQ(mode.lbHGHAMT->Caption(), "1,000,000.00");
      EXPECT_NE(mode.listAccounts->Items()[0].find("755001"), std::string::npos);
      Check(box, "modal_property");
      Press(mode.btnOk);
    });
    modes.lvResult->OnDblClick(modes.lvResult);
    EXPECT_TRUE(properties);
    // Payroll, an agency code: its account and the account's transaction types.
    modes.CombTrsTypCod->SetItemIndex(2);
    Press(modes.btnQuery);
    ASSERT_TRUE(modes.grpTrscod->Visible());
    ASSERT_EQ(modes.cbxAcc->Items().Count(), 2);
    EXPECT_NE(modes.cbxAcc->Items()[0].find("755001"), std::string::npos);
    modes.cbxAcc->SetItemIndex(1);
    Press(modes.btnTrscod);
    ASSERT_EQ(modes.lvResultTrs->Items().Count(), 2);
    EXPECT_EQ(modes.lvResultTrs->Items()[0]->Caption(), "Salary of 755002");
    Check(modal, "modal_view");
    modal.close();
  });
  ChooseMenuItem("MenuLookModal");
  EXPECT_TRUE(shown);
  EXPECT_EQ(Owned<TModalViewFrm>("ModalViewFrm"), nullptr);
}

// The simulated bank offers a test plug-in and one named with a path. The logged-in user downloads
// the plug-in (the other is refused); the manager lists it, refuses to install it while the user is
// logged in, installs it once the user has left, and uninstalls it while a request is inside it:
// the library stays until that request is done.
TEST_P(ManagerFormsTest, APluginIsDownloadedInstalledAndUninstalledWhileARequestHoldsIt) {
  std::string library;
  ASSERT_TRUE(platform::DefaultFileSystem().ReadFile(QV_TEST_HELD_PLUGIN, &library).ok());
  hostsim::OfferPlugins(host_->host(), {{.id = "QVTEST",
                                         .version = "1.0",
                                         .file_name = "libQVTestPlugin.so",
                                         .description = "Pass-through conversion",
                                         .status = "A",
                                         .valid_from = "2026-01-01 00:00:00",
                                         .valid_until = "2030-12-31 23:59:59",
                                         .content = library,
                                         .file_served = true},
                                        {.id = "PATH",
                                         .version = "1.0",
                                         .file_name = "../x.so",
                                         .description = "A name with a path",
                                         .status = "X",
                                         .valid_from = "",
                                         .valid_until = "",
                                         .content = "not a library",
                                         .file_served = true}});
  ASSERT_NO_FATAL_FAILURE(StartAndLogInTheDemoUser(true));

  std::string refused, downloaded;
  WhenFormUp<TPluginDownloadFrm>("PluginDownloadFrm", [&](TPluginDownloadFrm& download,
                                                          QWidget& modal) {
    ASSERT_EQ(download.lvPlugin->Items().Count(), 2);
    const std::vector<std::string> first = download.lvPlugin->Items()[0]->SubItems().ToVector();
    EXPECT_EQ(download.lvPlugin->Items()[0]->Caption(), "QVTEST");
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(first[1], "libQVTestPlugin.so");
    EXPECT_EQ(first[3], platform::Cp936(u8"有效"));
    EXPECT_EQ(download.lvPlugin->Items()[1]->SubItems().ToVector()[3], platform::Cp936(u8"失效"));
    EXPECT_FALSE(download.btnDown->Enabled());
    download.lvPlugin->Items()[1]->SetSelected(true);
    ASSERT_TRUE(ui_test::PumpUntil([&] { return download.btnDown->Enabled(); }, 5s));
    refused = ClickForBox(download.btnDown);
    download.lvPlugin->Items()[0]->SetSelected(true);
    Check(modal, "plugin_download");
    downloaded = ClickForBox(download.btnDown);
    modal.close();
  });
  ChooseMenuItem("menuDownPlugin");
  EXPECT_EQ(refused, Shown("SDKM243  ;../x.so", false));
  EXPECT_EQ(downloaded, Shown("SDKM172  ;libQVTestPlugin.so", true));
  EXPECT_EQ(Owned<TPluginDownloadFrm>("PluginDownloadFrm"), nullptr);
  const std::string file = host_->installation().File("Plugin/libQVTestPlugin.so");
  std::string written;
  ASSERT_TRUE(platform::DefaultFileSystem().ReadFile(file, &written).ok());
  EXPECT_TRUE(written == library);
  EXPECT_EQ(manager::RecordedPluginDigest("libQVTestPlugin.so"), manager::Sha256Hex(library));
  EXPECT_FALSE(platform::DefaultFileSystem().Exists(host_->installation().File("x.so")));
  const std::vector<hostsim::FixedWidthRequest> reports = hostsim::PluginReports(host_->host());
  ASSERT_EQ(reports.size(), 1u);
  const hostsim::FixedWidthRecord& report = reports[0].sections.at("DCPLGLOGX").at(0);
  EXPECT_EQ(report.at("PLUGID"), "QVTEST");
  EXPECT_EQ(report.at("PLUGVR"), "1.0");
  EXPECT_EQ(report.at("OPRTYP"), "D");

  // Listed from its version section; not installed while the user is logged in.
  std::string busy;
  WhenFormUp<TPluginManagerFrm>("PluginManagerFrm", [&](TPluginManagerFrm& manage, QWidget& modal) {
    ASSERT_EQ(manage.lvPlugin->Items().Count(), 1);
    EXPECT_EQ(manage.lvPlugin->Items()[0]->Caption(), "");
    const std::vector<std::string> row = manage.lvPlugin->Items()[0]->SubItems().ToVector();
    ASSERT_EQ(row.size(), 4u);
    EXPECT_EQ(row[2], "libQVTestPlugin.so");
    EXPECT_EQ(row[3], "QVTestPlugin");
    manage.lvPlugin->Items()[0]->SetSelected(true);
    ASSERT_TRUE(ui_test::PumpUntil([&] { return manage.btnInstall->Enabled(); }, 5s));
    Check(modal, "plugin_manager");
    busy = ClickForBox(manage.btnInstall);
    modal.close();
  });
  ChooseMenuItem("menuManagePlugin");
  EXPECT_EQ(busy, Shown("SDKM175", false));
  EXPECT_EQ(host_->plugins().Get(), nullptr);

  ui_test::AnswerNextBox("OK");
  Click(form_->ToolButtonLogout);
  ASSERT_TRUE(ui_test::PumpUntil([] { return QVSdkMain::GetActiveCount() == 0; }, 30s));

  // Installed; a request enters it and waits at its gate while it is uninstalled.
  const std::string gate = host_->installation().NewFolder("gate");
  setenv("QV_TEST_PLUGIN_GATE", gate.c_str(), 1);
  std::string installed, uninstalled, answer;
  WhenFormUp<TPluginManagerFrm>("PluginManagerFrm", [&](TPluginManagerFrm& manage, QWidget& modal) {
    manage.lvPlugin->Items()[0]->SetSelected(true);
    ASSERT_TRUE(ui_test::PumpUntil([&] { return manage.btnInstall->Enabled(); }, 5s));
    installed = ClickForBox(manage.btnInstall);
    ASSERT_NE(host_->plugins().Get(), nullptr);
    EXPECT_EQ(manage.lvPlugin->Items()[0]->Caption(), "*");
    EXPECT_TRUE(manage.btnUninstall->Enabled());
    EXPECT_EQ(Option("PlugInFile"), "libQVTestPlugin.so");
    EXPECT_EQ(Option("PluginIntalled"), "TRUE");
    Check(modal, "plugin_manager_installed");

    ASSERT_TRUE(platform::DefaultFileSystem().WriteFile(gate + "hold", "").ok());
    std::thread client([&] {
      answer = manager_e2e::PostOverHttp(host_->form().BoundPort(),
                                         manager_e2e::AccountListRequest("nobody"));
    });
    const bool inside = ui_test::PumpUntil(
        [&] { return platform::DefaultFileSystem().Exists(gate + "inside"); }, 30s);
    EXPECT_TRUE(inside);
    uninstalled = ClickForBox(manage.btnUninstall);
    EXPECT_EQ(host_->plugins().Get(), nullptr);
    EXPECT_TRUE(host_->IsLoaded("Plugin/libQVTestPlugin.so")) << "the request still holds it";
    (void)platform::DefaultFileSystem().DeleteFile(gate + "hold");
    ui_test::PumpUntil([&] { return !answer.empty(); }, 30s);
    client.join();
    EXPECT_FALSE(host_->IsLoaded("Plugin/libQVTestPlugin.so")) << "freed with the last request";
    EXPECT_EQ(manage.lvPlugin->Items()[0]->Caption(), "");
    modal.close();
  });
  ChooseMenuItem("menuManagePlugin");
  unsetenv("QV_TEST_PLUGIN_GATE");
  EXPECT_EQ(installed, Shown("SDKM177", true));
  EXPECT_EQ(uninstalled, Shown("SDKM178", true));
  EXPECT_NE(answer.find("SDKM013"), std::string::npos) << answer;
  EXPECT_EQ(Option("PlugInFile"), "");
  EXPECT_EQ(Option("PluginIntalled"), "FALSE");
}

INSTANTIATE_TEST_SUITE_P(Languages, ManagerFormsTest,
                         ::testing::Values("Simplified Chinese", "English"), [](const auto& info) {
                           return info.param == "English" ? "English" : "Chinese";
                         });

}  // namespace
