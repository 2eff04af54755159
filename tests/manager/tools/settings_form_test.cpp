// The settings form's logic against a fake view and main window: the options read with their
// defaults, the checks of typed values, what saving writes and applies, and the address rule.
#include "manager/tools/settings/settings_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/memory_form_view.h"
#include "manager/core/mainform/main_form_options.h"
#include "manager/core/options/manager_options.h"
#include "manager/core/options/option_switches.h"
#include "manager/core/processing/client_address_check.h"
#include "manager/tools/settings/address_form.h"
#include "tools_test_support.h"

namespace {

// The settings form in memory, with the child dialogs it opens scripted.
class FakeSettingsView : public forms::MemoryFormView, public manager::SettingsDialogs {
 public:
  // A test picks the outcome through addressAnswer: a text is the address entered, an empty
  // optional is a cancelled dialog. Returning it does not use it up, so two clicks in a row add
  // the same address twice.
  std::optional<std::string> RunAddressDialog() override { return addressAnswer; }
  // The two password dialogs are counted and do nothing else, so a test that needs a lock password
  // to exist has to store LockPwdSet itself.
  void RunLockPasswordChange() override { ++passwordChanges; }
  void RunLockPasswordNew() override { ++passwordNews; }

  // The captions of listAddress's rows, and rows of those captions.
  std::vector<std::string> Addresses() const {
    std::vector<std::string> captions;
    for (const forms::ListViewRow& row : At("listAddress").rows) captions.push_back(row.caption);
    return captions;
  }
  // Replaces the rows at once, unselected and without going through btAddClick, so a test can
  // start from a list with duplicates.
  void SetAddresses(const std::vector<std::string>& captions) {
    std::vector<forms::ListViewRow> rows;
    for (const std::string& caption : captions) rows.push_back({caption, {}, false});
    SetRows("listAddress", rows);
  }
  // Whether the form was closed with OK.
  bool closed() const {
    // The view keeps a list of modal results, so one kModalOk anywhere in it counts as closed with
    // OK. A refused save must leave none there.
    const std::vector<int>& results = modal_results();
    return std::find(results.begin(), results.end(), forms::kModalOk) != results.end();
  }

  std::optional<std::string> addressAnswer;
  int passwordChanges = 0;
  int passwordNews = 0;
};

// Writes each call down as a short text in one list, so that comparing the list checks the
// arguments and the order of the calls together. ApplyRunStatus(true, true), for example, becomes
// "status on draw".
class FakeMainWindow : public manager::MainWindowSettings {
 public:
  void ApplyRunInfo(bool shown) override { calls.push_back(std::string("info ") + Bool(shown)); }
  void ApplyRunStatus(bool shown, bool drawEmptyPage) override {
    calls.push_back(std::string("status ") + Bool(shown) + (drawEmptyPage ? " draw" : ""));
  }
  void SetSaveLog(bool on) override { calls.push_back(std::string("savelog ") + Bool(on)); }
  void SetAutoLock(bool on) override { calls.push_back(std::string("autolock ") + Bool(on)); }
  static const char* Bool(bool on) { return on ? "on" : "off"; }
  std::vector<std::string> calls;
};

// The order of the members matters: form_ is declared after env_, view_ and main_, so it is
// destroyed before the objects it was built on. Options live in env_ and last for the whole test,
// while the view and the form can be renewed within it.
class SettingsFormTest : public ::testing::Test {
 protected:
  // A form loaded from the options as stored, with the service stopped.
  manager::SettingFormCore& Open(bool serviceRunning = false) {
    // One fake is passed twice, as the view and as the dialogs the form opens. The callback stands
    // in for packing the logs and just counts its runs.
    form_ = std::make_unique<manager::SettingFormCore>(view(), view(), main_, serviceRunning,
                                                       [this] { ++packs_; });
    // Loading happens here, so a test stores its options before calling Open. An option set
    // afterwards is not seen in the boxes of this form.
    form_->FormCreate();
    return *form_;
  }
  // A loaded form filled with values that pass every check.
  manager::SettingFormCore& OpenValid() {
    // Opening comes first because loading fills the port box from the stored option and would
    // overwrite a port typed before it. The auto-lock box stays as loaded, so a test that stored
    // AutoLock as TRUE must also have a valid time or clear the box.
    Open();
    view().At("rbHttp").checked = true;
    view().At("edListenPort").text = "8080";
    return *form_;
  }
  // The boxes pile up in env_ over the passes of a loop, hence the last one; no box at all gives
  // an empty text.
  std::string LastBox() { return env_.Boxes().empty() ? "" : env_.Boxes().back(); }
  FakeSettingsView& view() { return *view_; }
  // A fresh form in memory (the next Open makes the logic anew).
  void Renew() {
    // The form goes first because it refers to the view that is replaced next. Options, boxes, the
    // main window's calls and packs_ are kept, so loops clear or set again whatever they compare.
    form_.reset();
    view_ = std::make_unique<FakeSettingsView>();
  }

  tools_test::ToolsEnvironment env_;
  std::unique_ptr<FakeSettingsView> view_ = std::make_unique<FakeSettingsView>();
  FakeMainWindow main_;
  std::unique_ptr<manager::SettingFormCore> form_;
  int packs_ = 0;
};

// The absent options fall into two groups. SaveComLog, RunInfo and RunStatus are stored as TRUE on
// opening, while SaveLog and IPAddressCheck stay absent. For SaveLog absent means off, for
// IPAddressCheck it means on, as the ticked chkErpCheck shows.
TEST_F(SettingsFormTest, OpeningWithNothingStoredShowsAndWritesTheDefaultsTheProgramApplies) {
  Open();
  for (const char* button : {"rbSocket", "rbHttp", "rbHTTPWEB", "rbHTTPS"}) {
    EXPECT_FALSE(view().At(button).checked);
  }
  EXPECT_EQ(view().At("edListenPort").text, "");
  EXPECT_FALSE(view().At("chkSaveLog").checked);
  // A failed login asks for the system check, and the service checks client addresses.
  EXPECT_TRUE(view().At("chkSaveComLog").checked);
  EXPECT_TRUE(view().At("chkErpCheck").checked);
  EXPECT_TRUE(view().At("btAdd").enabled);
  EXPECT_FALSE(view().At("chkAutoLock").checked);
  EXPECT_TRUE(view().At("chkRunInfo").checked);
  EXPECT_TRUE(view().At("chkRunStatus").checked);
  EXPECT_FALSE(view().At("btnChangePwd").enabled);
  // The expected text joins the folder and "Log/" directly, so install() has to end with a
  // separator.
  EXPECT_EQ(view().At("lbLogPath").text, env_.install() + "Log/");
  // Stored although the form is never saved: the values the program applies anyway.
  EXPECT_EQ(env_.Option("SaveComLog"), "TRUE");
  EXPECT_EQ(env_.Option("RunInfo"), "TRUE");
  EXPECT_EQ(env_.Option("RunStatus"), "TRUE");
  EXPECT_FALSE(env_.HasOption("SaveLog"));
  EXPECT_FALSE(env_.HasOption("IPAddressCheck"));
  EXPECT_TRUE(env_.Boxes().empty());
}

TEST_F(SettingsFormTest, OpeningShowsTheStoredValues) {
  env_.SetOption("ServiceType", "HTTPS");
  env_.SetOption("SaveLog", "TRUE");
  env_.SetOption("SaveComLog", "true");  // only "TRUE" exactly ticks a box
  env_.SetOption("IPAddressCheck", "TRUE");
  // The list is cut at the semicolons, the pieces are trimmed and blank ones are dropped: four
  // pieces here, two rows in the list.
  env_.SetOption("IPCheckList", "10.0.0.1; ; 10.0.0.2; ");
  env_.SetOption("AutoLock", "TRUE");
  // The leading blank is shown as stored; trimming happens on saving, where " 45x " becomes "45x"
  // in a later test.
  env_.SetOption("AutoLockTime", " 15");
  // This flag is what enables btnChangePwd on opening; without it the button is disabled, as the
  // test of the defaults expects.
  env_.SetOption("LockPwdSet", "TRUE");
  env_.SetOption("RunInfo", "FALSE");
  Open();
  EXPECT_TRUE(view().At("rbHTTPS").checked);
  // HTTPS's default port gives way to the stored (absent) port.
  EXPECT_EQ(view().At("edListenPort").text, "");
  EXPECT_TRUE(view().At("chkSaveLog").checked);
  EXPECT_FALSE(view().At("chkSaveComLog").checked);
  EXPECT_EQ(view().Addresses(), (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
  EXPECT_TRUE(view().At("btAdd").enabled);
  EXPECT_TRUE(view().At("chkAutoLock").checked);
  EXPECT_EQ(view().At("edAutoLockTime").text, " 15");
  EXPECT_TRUE(view().At("btnChangePwd").enabled);
  EXPECT_FALSE(view().At("chkRunInfo").checked);
}

TEST_F(SettingsFormTest, ServiceTypesAreMatchedExactly) {
  const struct {
    const char* stored;
    std::string ticked;  // empty: none
  } cases[] = {
      {"HTTPWEB", "rbHTTPWEB"}, {"HTTP", "rbHttp"}, {"SOCKET", "rbSocket"}, {"http", ""}, {"", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // The view must be new in each pass, or a button ticked for the previous type could still be
    // ticked.
    Renew();
    env_.SetOption("ServiceType", c.stored);
    // The port is kept under the key for "QVSDK", apart from the options that SetOption writes, so
    // the test puts it there directly. Saving is checked through GetServicePort with the same
    // name.
    env_.installation().SetValue(platform::kHKeyLocalMachine, manager::OptionsKey("QVSDK"),
                                 "ServicePort", "9000");
    Open();
    for (const char* button : {"rbSocket", "rbHttp", "rbHTTPWEB", "rbHTTPS"}) {
      // An empty ticked equals no button's name, so for "http" and "" all four buttons are
      // expected clear. The stored port is shown even then.
      EXPECT_EQ(view().At(button).checked, c.ticked == std::string(button));
    }
    EXPECT_EQ(view().At("edListenPort").text, "9000");
  }
}

// Each case breaks one rule and keeps the rest valid, so the reason in the box tells which check
// refused. Port 0 and 65536 are numbers out of range (SDKM081), while "80a" and 99999999999, too
// large for a 32-bit integer, fail at the conversion and are quoted in the message. For the lock
// time 1441 is refused; the saving test shows that 1440 passes.
TEST_F(SettingsFormTest, RefusedValuesShowSdkm079AndChangeNothing) {
  const struct {
    const char* port;
    bool typeTicked;
    bool autoLock;
    const char* lockTime;
    const char* reason;
  } cases[] = {
      {"8080", false, false, "", "SDKM093"},
      {"  ", true, false, "", "SDKM083"},
      {"0", true, false, "", "SDKM081"},
      {"65536", true, false, "", "SDKM081"},
      {"-1", true, false, "", "SDKM081"},
      {"80a", true, false, "", "'80a' is not a valid integer value"},
      {"99999999999", true, false, "", "'99999999999' is not a valid integer value"},
      {"8080", true, true, " ", "SDKM084"},
      {"8080", true, true, "0", "SDKM082"},
      {"8080", true, true, "1441", "SDKM082"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    Renew();
    // The main window outlives Renew, so its calls are cleared to make the check for no calls
    // cover this pass alone.
    main_.calls.clear();
    Open();
    view().At("rbSocket").checked = c.typeTicked;
    view().At("edListenPort").text = c.port;
    view().At("chkAutoLock").checked = c.autoLock;
    view().At("edAutoLockTime").text = c.lockTime;
    form_->btnSetClick();
    // The text before the semicolon is the same for every refusal; only the reason after it
    // differs.
    EXPECT_EQ(LastBox(), std::string("SDKM079: SDKM079  ;") + c.reason);
    EXPECT_FALSE(view().closed());
    EXPECT_TRUE(main_.calls.empty());
    // Checks must all come before the first write. If the lock time were checked after the port
    // was stored, the last three cases would leave ServiceType or ServicePort behind.
    EXPECT_FALSE(env_.HasOption("ServiceType"));
    EXPECT_FALSE(env_.HasOption("ServicePort"));
    // With auto-lock ticked and no password stored, the new-password dialog would be due, but a
    // bad time has to stop the save before it.
    EXPECT_EQ(view().passwordNews, 0);
  }
}

TEST_F(SettingsFormTest, SavingWritesEveryOptionAndAppliesTheChoices) {
  OpenValid();
  // rbHttp is still ticked from OpenValid, as the fake does not clear the other buttons, so two
  // are ticked and the order decides.
  view().At("rbHTTPWEB").checked = true;  // the first ticked in HTTPWEB, HTTPS, HTTP, SOCKET wins
  // The port is trimmed but not rewritten as a number: the check sees 80, the option receives
  // "00080".
  view().At("edListenPort").text = " 00080 ";
  view().At("chkSaveLog").checked = true;
  view().At("chkErpCheck").checked = true;
  // The repeated address must come back twice in IPCheckList; saving joins the rows with "; " and
  // does not remove duplicates.
  view().SetAddresses({"10.0.0.1", "10.0.0.1", "192.168.1.10"});
  view().At("chkAutoLock").checked = true;
  view().At("edAutoLockTime").text = "1440";
  view().At("chkRunInfo").checked = false;
  form_->btnSetClick();

  EXPECT_EQ(env_.Option("ServiceType"), "HTTPWEB");
  EXPECT_EQ(manager::GetServicePort("QVSDK"), "00080");
  EXPECT_EQ(env_.Option("SaveLog"), "TRUE");
  EXPECT_EQ(env_.Option("SaveComLog"), "TRUE");
  EXPECT_EQ(env_.Option("IPAddressCheck"), "TRUE");
  EXPECT_EQ(env_.Option("IPCheckList"), "10.0.0.1; 10.0.0.1; 192.168.1.10");
  EXPECT_EQ(env_.Option("AutoLock"), "TRUE");
  EXPECT_EQ(env_.Option("AutoLockTime"), "1440");
  EXPECT_EQ(env_.Option("RunInfo"), "FALSE");
  EXPECT_EQ(env_.Option("RunStatus"), "TRUE");
  // No lock password yet: the new-password dialog, and saving goes on whatever it did.
  EXPECT_EQ(view().passwordNews, 1);
  // The comparison fixes the order of the calls too. The chart is "on" without "draw" because
  // RunStatus was already on before the save.
  EXPECT_EQ(main_.calls,
            (std::vector<std::string>{"info off", "status on", "savelog on", "autolock on"}));
  // One box in total: the message of success, with no refusal before it.
  EXPECT_EQ(env_.Boxes(), (std::vector<std::string>{"SDKM078"}));
  EXPECT_TRUE(view().closed());
}

TEST_F(SettingsFormTest, ClearedBoxesSwitchOffAndKeepTheAddressesAndTheTimeShown) {
  env_.SetOption("IPAddressCheck", "TRUE");
  env_.SetOption("IPCheckList", "10.0.0.1");
  env_.SetOption("AutoLock", "TRUE");
  env_.SetOption("AutoLockTime", "30");
  // The options above are stored first so that loading shows them; the boxes are cleared
  // afterwards as a user would do it.
  OpenValid();
  view().At("chkErpCheck").checked = false;
  view().At("chkAutoLock").checked = false;
  view().At("edAutoLockTime").text = " 45x ";  // not checked while the box is clear
  form_->btnSetClick();
  EXPECT_TRUE(view().closed());
  // Switching off has to write "FALSE". Removing the option instead would turn the check on again,
  // since an absent IPAddressCheck counts as on.
  EXPECT_EQ(env_.Option("IPAddressCheck"), "FALSE");
  EXPECT_EQ(env_.Option("IPCheckList"), "10.0.0.1");
  EXPECT_EQ(env_.Option("AutoLock"), "FALSE");
  EXPECT_EQ(env_.Option("AutoLockTime"), "45x");
  // No lock password is stored here either, but with auto-lock off the dialog is not opened.
  EXPECT_EQ(view().passwordNews, 0);
}

// Drawing depends on the change, not on the box alone: stored FALSE and ticked gives "draw",
// stored TRUE and ticked does not.
TEST_F(SettingsFormTest, AnEmptyChartPageIsDrawnOnlyWhenTheChartIsSwitchedOn) {
  const struct {
    const char* stored;
    bool ticked;
    const char* applied;
  } cases[] = {{"FALSE", true, "status on draw"},
               {"TRUE", true, "status on"},
               {"FALSE", false, "status off"}};
  for (const auto& c : cases) {
    Renew();
    main_.calls.clear();
    // Set again in each pass, because the save of the previous pass has written its own RunStatus
    // to the same options.
    env_.SetOption("RunStatus", c.stored);
    OpenValid();
    env_.SetOption("LockPwdSet", "TRUE");
    view().At("chkRunStatus").checked = c.ticked;
    form_->btnSetClick();
    // Guards the index below. The chart's call is the second one, after the call for the run info.
    ASSERT_GE(main_.calls.size(), 2u);
    EXPECT_EQ(main_.calls[1], c.applied);
  }
}

TEST_F(SettingsFormTest, WithAServiceRunningTheFormCannotSaveButPacksLogs) {
  // With the service running the save button is hidden and the exit button gets another text, yet
  // packing the logs and changing the password still work.
  Open(true);
  EXPECT_FALSE(view().At("btnSet").visible);
  EXPECT_EQ(view().At("btnExit").text, "SDKM075");
  form_->QVButton1Click();
  form_->btnChangePwdClick();
  EXPECT_EQ(packs_, 1);
  EXPECT_EQ(view().passwordChanges, 1);
}

TEST_F(SettingsFormTest, HandlersOfTheButtonsAndTheList) {
  Open();
  // Pointers to the click handlers let one loop check the port each service type fills in. Every
  // click overwrites the port left by the one before.
  const struct {
    void (manager::SettingFormCore::*click)();
    const char* port;
  } ports[] = {{&manager::SettingFormCore::rbHTTPWEBClick, "8080"},
               {&manager::SettingFormCore::rbHttpClick, "8080"},
               {&manager::SettingFormCore::rbSocketClick, "1080"},
               {&manager::SettingFormCore::rbHTTPSClick, "443"}};
  for (const auto& p : ports) {
    (form_.get()->*p.click)();
    EXPECT_EQ(view().At("edListenPort").text, p.port);
  }
  view().At("chkErpCheck").checked = true;
  form_->chkErpCheckClick();
  EXPECT_TRUE(view().At("btAdd").enabled);

  view().addressAnswer = "10.0.0.1";
  form_->btAddClick();
  form_->btAddClick();  // no test for duplicates
  view().addressAnswer.reset();
  form_->btAddClick();  // cancelled
  EXPECT_EQ(view().Addresses(), (std::vector<std::string>{"10.0.0.1", "10.0.0.1"}));

  // In the fake, the handler and the row's mark are separate: this call enables the button, and
  // the mark that deletion goes by is set on the row below.
  form_->listAddressSelectItem(true);
  EXPECT_TRUE(view().At("btnDelete").enabled);
  view().At("listAddress").rows.at(0).selected = true;
  form_->btnDeleteClick();
  // Deletion goes by the selected row and not by its text, so the second row with the same address
  // stays.
  EXPECT_EQ(view().Addresses().size(), 1u);
  EXPECT_FALSE(view().At("btnDelete").enabled) << "its address is gone";
}

// Every stored text of a switch ticks its box exactly when the program applies the switch; for
// the address check, when the service refuses an address that is not on the list.
TEST_F(SettingsFormTest, EachSwitchIsShownAsTheProgramAppliesIt) {
  // std::nullopt stands for an option that is absent, which is not the same case as one stored
  // with an empty text.
  const std::optional<std::string> texts[] = {std::nullopt, "", "  ", "TRUE", "true",
                                              "FALSE", "false", "yes"};
  const char* boxes[][2] = {{"chkSaveLog", "SaveLog"},         {"chkSaveComLog", "SaveComLog"},
                            {"chkErpCheck", "IPAddressCheck"}, {"chkAutoLock", "AutoLock"},
                            {"chkRunInfo", "RunInfo"},         {"chkRunStatus", "RunStatus"}};
  for (const std::optional<std::string>& text : texts) {
    Renew();
    for (const auto& [box, option] : boxes) {
      if (text) {
        env_.SetOption(option, *text);
      } else {
        // Needed because Renew keeps the options: opening the form may have stored a default that
        // would otherwise count as a stored text.
        env_.RemoveOption(option);
      }
    }
    const bool refused = !manager::ClientAddressAllowed(
        manager::GetOption("IPAddressCheck", false, ""), "10.0.0.1", "10.9.9.9");
    const bool panels = ReadMainFormOptions([](const std::string& name) {
                          return std::string(manager::GetOption(name, false, ""));
                        }).run_info;
    // The time is fixed at "5" so that the result varies with the switch alone.
    const bool autoLock = ReadMainFormOptions([](const std::string& name) {
                            return name == "AutoLockTime"
                                       ? std::string("5")
                                       : std::string(manager::GetOption(name, false, ""));
                          }).auto_lock;
    Open();
    const std::string shown = text.value_or("<absent>");
    EXPECT_EQ(view().At("chkErpCheck").checked, refused) << shown;
    EXPECT_EQ(view().At("chkRunInfo").checked, panels) << shown;
    EXPECT_EQ(view().At("chkAutoLock").checked, autoLock) << shown;
    EXPECT_EQ(view().At("chkSaveLog").checked, manager::SaveLogOption()) << shown;
    // Read after Open, so for the absent case this sees the TRUE that opening has stored.
    EXPECT_EQ(view().At("chkSaveComLog").checked,
              manager::SwitchOn("SaveComLog", manager::GetOption("SaveComLog", false, "")))
        << shown;
  }
}

// The settings of an installation that never saved them, saved from another tab: the address
// check the service applied is what is stored, and the service still refuses an unlisted client.
TEST_F(SettingsFormTest, SavingAnotherTabKeepsTheAddressCheckOn) {
  // Only the list is stored. IPAddressCheck is absent, which counts as on, and the save must turn
  // that into an explicit "TRUE".
  env_.SetOption("IPCheckList", "10.0.0.1");
  OpenValid();
  view().At("chkRunInfo").checked = false;
  form_->btnSetClick();
  EXPECT_TRUE(view().closed());
  EXPECT_EQ(env_.Option("IPAddressCheck"), "TRUE");
  EXPECT_EQ(env_.Option("IPCheckList"), "10.0.0.1");
  // CheckClientAddress takes nothing but the address, so it works from the options just saved and
  // tests them end to end.
  EXPECT_FALSE(manager::CheckClientAddress("10.9.9.9"));
  EXPECT_TRUE(manager::CheckClientAddress("10.0.0.1"));
}

// Four numbers are needed, and 255 is refused in any place while 254 passes. Empty pieces at the
// start or in the middle are skipped, so ".1.2.3.4" and "1..2.3.4" pass, but a dot at the end is
// refused, as are blanks, letters and a minus sign.
TEST(CheckIPAddressTest, TheAddressRule) {
  const struct {
    const char* address;
    bool accepted;
  } cases[] = {
      {"192.168.1.10", true},       {"0.0.0.0", true},     {"254.254.254.254", true},
      {"1.2.3.04", true},           {".1.2.3.4", true},    {"1..2.3.4", true},
      {"10.0.255.1", false},        {"10.0.0.255", false}, {"1.2.3", false},
      {"1.2.3.4.5", false},         {"1.2.3.4.", false},   {"1.2.3.a", false},
      {"1.2. 3.4", false},          {"", false},           {"...", false},
      {"1.2.3.99999999999", false}, {"1.2.3.-1", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(manager::CheckIPAddress(c.address), c.accepted) << c.address;
  }
}

TEST(AddressFormTest, AcceptsATrimmedAddressAndRefusesTheRest) {
  const struct {
    const char* typed;
    const char* box;  // empty: accepted
    const char* address;
  } cases[] = {{"  10.0.0.1  ", "", "10.0.0.1"},
               {"   ", "SDKM063: SDKM063", ""},
               {"1.2.3", "SDKM064: SDKM064", "1.2.3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // A new environment for each case, so that Boxes holds the messages of this case alone.
    tools_test::ToolsEnvironment env;
    forms::MemoryFormView view;
    view.At("edAddr").text = c.typed;
    manager::IPSettingFormCore form(view);
    form.btnOkClick();
    // Both sides are truth values: an accepted address gives exactly one OK, a refused one must
    // not.
    EXPECT_EQ(view.modal_results() == std::vector<int>{forms::kModalOk},
              std::string(c.box).empty());
    EXPECT_EQ(env.Boxes(), std::string(c.box).empty() ? std::vector<std::string>{}
                                                      : std::vector<std::string>{c.box});
    // The address is the trimmed text even after a refusal, as "1.2.3" shows, so a caller has to
    // go by the modal result.
    EXPECT_EQ(form.GetAddress(), c.address);
  }
}

}  // namespace
