// The settings form's logic against a fake view and main window: the options read with their
// defaults, the checks of typed values, what saving writes and applies, and the address rule.
#include "manager/tools/settings/settings_form.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "manager/tools/settings/address_form.h"
#include "tools_test_support.h"

namespace {

using manager::SettingsControl;
using C = manager::SettingsControl;

class FakeSettingsView : public manager::SettingsView {
 public:
  bool Checked(C control) override { return checked[control]; }
  void SetChecked(C control, bool value) override { checked[control] = value; }
  std::string Text(C control) override { return text[control]; }
  void SetText(C control, const std::string& value) override { text[control] = value; }
  void SetEnabled(C control, bool value) override { enabled[control] = value; }
  void SetVisible(C control, bool value) override { visible[control] = value; }
  std::vector<std::string> AddressRows() override { return rows; }
  void AddAddressRow(const std::string& address) override { rows.push_back(address); }
  void DeleteSelectedAddressRows() override {
    std::vector<std::string> kept;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (selected.count(i) == 0) kept.push_back(rows[i]);
    }
    rows = kept;
    selected.clear();
  }
  std::optional<std::string> RunAddressDialog() override { return addressAnswer; }
  void RunLockPasswordChange() override { ++passwordChanges; }
  void RunLockPasswordNew() override { ++passwordNews; }
  void CloseWithOk() override { closed = true; }

  std::map<C, bool> checked;
  std::map<C, std::string> text;
  std::map<C, bool> enabled;
  std::map<C, bool> visible;
  std::vector<std::string> rows;
  std::set<size_t> selected;
  std::optional<std::string> addressAnswer;
  int passwordChanges = 0;
  int passwordNews = 0;
  bool closed = false;
};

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

class SettingsFormTest : public ::testing::Test {
 protected:
  // A form loaded from the options as stored, with the service stopped.
  manager::TSettingFrm& Open(bool serviceRunning = false) {
    form_ =
        std::make_unique<manager::TSettingFrm>(view_, main_, serviceRunning, [this] { ++packs_; });
    form_->FormCreate();
    return *form_;
  }
  // A loaded form filled with values that pass every check.
  manager::TSettingFrm& OpenValid() {
    Open();
    view_.checked[C::rbHttp] = true;
    view_.text[C::edListenPort] = "8080";
    return *form_;
  }
  std::string LastBox() { return env_.Boxes().empty() ? "" : env_.Boxes().back(); }

  tools_test::ToolsEnvironment env_;
  FakeSettingsView view_;
  FakeMainWindow main_;
  std::unique_ptr<manager::TSettingFrm> form_;
  int packs_ = 0;
};

TEST_F(SettingsFormTest, OpeningWithNothingStoredWritesTheThreeDefaults) {
  Open();
  for (C button : {C::rbSocket, C::rbHttp, C::rbHTTPWEB, C::rbHTTPS}) {
    EXPECT_FALSE(view_.checked[button]);
  }
  EXPECT_EQ(view_.text[C::edListenPort], "");
  EXPECT_FALSE(view_.checked[C::chkSaveComLog]);
  EXPECT_TRUE(view_.checked[C::chkRunInfo]);
  EXPECT_TRUE(view_.checked[C::chkRunStatus]);
  EXPECT_FALSE(view_.enabled[C::btAdd]);
  EXPECT_FALSE(view_.enabled[C::btnChangePwd]);
  EXPECT_EQ(view_.text[C::lbLogPath], env_.install() + "Log\\");
  // Stored although the form is never saved.
  EXPECT_EQ(env_.Option("SaveComLog"), "FALSE");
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
  env_.SetOption("IPCheckList", "10.0.0.1; ; 10.0.0.2; ");
  env_.SetOption("AutoLock", "TRUE");
  env_.SetOption("AutoLockTime", " 15");
  env_.SetOption("LockPwdSet", "TRUE");
  env_.SetOption("RunInfo", "FALSE");
  Open();
  EXPECT_TRUE(view_.checked[C::rbHTTPS]);
  // HTTPS's default port gives way to the stored (absent) port.
  EXPECT_EQ(view_.text[C::edListenPort], "");
  EXPECT_TRUE(view_.checked[C::chkSaveLog]);
  EXPECT_FALSE(view_.checked[C::chkSaveComLog]);
  EXPECT_EQ(view_.rows, (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
  EXPECT_TRUE(view_.enabled[C::btAdd]);
  EXPECT_TRUE(view_.checked[C::chkAutoLock]);
  EXPECT_EQ(view_.text[C::edAutoLockTime], " 15");
  EXPECT_TRUE(view_.enabled[C::btnChangePwd]);
  EXPECT_FALSE(view_.checked[C::chkRunInfo]);
}

TEST_F(SettingsFormTest, ServiceTypesAreMatchedExactly) {
  const struct {
    const char* stored;
    std::optional<C> ticked;
  } cases[] = {{"HTTPWEB", C::rbHTTPWEB},
               {"HTTP", C::rbHttp},
               {"SOCKET", C::rbSocket},
               {"http", std::nullopt},
               {"", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    view_ = FakeSettingsView();
    env_.SetOption("ServiceType", c.stored);
    env_.installation().SetValue(platform::kHKeyLocalMachine, manager::OptionsKey("QVSDK"),
                                 "ServicePort", "9000");
    Open();
    for (C button : {C::rbSocket, C::rbHttp, C::rbHTTPWEB, C::rbHTTPS}) {
      EXPECT_EQ(view_.checked[button], c.ticked == button);
    }
    EXPECT_EQ(view_.text[C::edListenPort], "9000");
  }
}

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
    view_ = FakeSettingsView();
    main_.calls.clear();
    Open();
    view_.checked[C::rbSocket] = c.typeTicked;
    view_.text[C::edListenPort] = c.port;
    view_.checked[C::chkAutoLock] = c.autoLock;
    view_.text[C::edAutoLockTime] = c.lockTime;
    form_->btnSetClick();
    EXPECT_EQ(LastBox(), std::string("SDKM079: SDKM079  ;") + c.reason);
    EXPECT_FALSE(view_.closed);
    EXPECT_TRUE(main_.calls.empty());
    EXPECT_FALSE(env_.HasOption("ServiceType"));
    EXPECT_FALSE(env_.HasOption("ServicePort"));
    EXPECT_EQ(view_.passwordNews, 0);
  }
}

TEST_F(SettingsFormTest, SavingWritesEveryOptionAndAppliesTheChoices) {
  OpenValid();
  view_.checked[C::rbHTTPWEB] = true;  // the first ticked in HTTPWEB, HTTPS, HTTP, SOCKET wins
  view_.text[C::edListenPort] = " 00080 ";
  view_.checked[C::chkSaveLog] = true;
  view_.checked[C::chkErpCheck] = true;
  view_.rows = {"10.0.0.1", "10.0.0.1", "192.168.1.10"};
  view_.checked[C::chkAutoLock] = true;
  view_.text[C::edAutoLockTime] = "1440";
  view_.checked[C::chkRunInfo] = false;
  form_->btnSetClick();

  EXPECT_EQ(env_.Option("ServiceType"), "HTTPWEB");
  EXPECT_EQ(manager::GetServicePort("QVSDK"), "00080");
  EXPECT_EQ(env_.Option("SaveLog"), "TRUE");
  EXPECT_EQ(env_.Option("SaveComLog"), "FALSE");
  EXPECT_EQ(env_.Option("IPAddressCheck"), "TRUE");
  EXPECT_EQ(env_.Option("IPCheckList"), "10.0.0.1; 10.0.0.1; 192.168.1.10");
  EXPECT_EQ(env_.Option("AutoLock"), "TRUE");
  EXPECT_EQ(env_.Option("AutoLockTime"), "1440");
  EXPECT_EQ(env_.Option("RunInfo"), "FALSE");
  EXPECT_EQ(env_.Option("RunStatus"), "TRUE");
  // No lock password yet: the new-password dialog, and saving goes on whatever it did.
  EXPECT_EQ(view_.passwordNews, 1);
  EXPECT_EQ(main_.calls,
            (std::vector<std::string>{"info off", "status on", "savelog on", "autolock on"}));
  EXPECT_EQ(env_.Boxes(), (std::vector<std::string>{"SDKM078"}));
  EXPECT_TRUE(view_.closed);
}

TEST_F(SettingsFormTest, ClearedBoxesEmptyTheAddressListAndTheLockTime) {
  env_.SetOption("IPAddressCheck", "TRUE");
  env_.SetOption("IPCheckList", "10.0.0.1");
  env_.SetOption("AutoLock", "TRUE");
  env_.SetOption("AutoLockTime", "30");
  OpenValid();
  view_.checked[C::chkErpCheck] = false;
  view_.checked[C::chkAutoLock] = false;
  view_.text[C::edAutoLockTime] = "not a number";  // not checked while the box is clear
  form_->btnSetClick();
  EXPECT_TRUE(view_.closed);
  EXPECT_EQ(env_.Option("IPAddressCheck"), "FALSE");
  EXPECT_TRUE(env_.HasOption("IPCheckList"));
  EXPECT_EQ(env_.Option("IPCheckList"), "");
  EXPECT_EQ(env_.Option("AutoLock"), "FALSE");
  EXPECT_EQ(env_.Option("AutoLockTime"), "");
  EXPECT_EQ(view_.passwordNews, 0);
}

TEST_F(SettingsFormTest, AnEmptyChartPageIsDrawnOnlyWhenTheChartIsSwitchedOn) {
  const struct {
    const char* stored;
    bool ticked;
    const char* applied;
  } cases[] = {{"FALSE", true, "status on draw"},
               {"TRUE", true, "status on"},
               {"FALSE", false, "status off"}};
  for (const auto& c : cases) {
    view_ = FakeSettingsView();
    main_.calls.clear();
    env_.SetOption("RunStatus", c.stored);
    OpenValid();
    env_.SetOption("LockPwdSet", "TRUE");
    view_.checked[C::chkRunStatus] = c.ticked;
    form_->btnSetClick();
    ASSERT_GE(main_.calls.size(), 2u);
    EXPECT_EQ(main_.calls[1], c.applied);
  }
}

TEST_F(SettingsFormTest, WithAServiceRunningTheFormCannotSaveButPacksLogs) {
  Open(true);
  EXPECT_FALSE(view_.visible[C::btnSet]);
  EXPECT_EQ(view_.text[C::btnExit], "SDKM075");
  form_->QVButton1Click();
  form_->btnChangePwdClick();
  EXPECT_EQ(packs_, 1);
  EXPECT_EQ(view_.passwordChanges, 1);
}

TEST_F(SettingsFormTest, HandlersOfTheButtonsAndTheList) {
  Open();
  const struct {
    void (manager::TSettingFrm::*click)();
    const char* port;
  } ports[] = {{&manager::TSettingFrm::rbHTTPWEBClick, "8080"},
               {&manager::TSettingFrm::rbHttpClick, "8080"},
               {&manager::TSettingFrm::rbSocketClick, "1080"},
               {&manager::TSettingFrm::rbHTTPSClick, "443"}};
  for (const auto& p : ports) {
    (form_.get()->*p.click)();
    EXPECT_EQ(view_.text[C::edListenPort], p.port);
  }
  view_.checked[C::chkErpCheck] = true;
  form_->chkErpCheckClick();
  EXPECT_TRUE(view_.enabled[C::btAdd]);

  view_.addressAnswer = "10.0.0.1";
  form_->btAddClick();
  form_->btAddClick();  // no test for duplicates
  view_.addressAnswer.reset();
  form_->btAddClick();  // cancelled
  EXPECT_EQ(view_.rows, (std::vector<std::string>{"10.0.0.1", "10.0.0.1"}));

  form_->listAddressSelectItem(true);
  EXPECT_TRUE(view_.enabled[C::btnDelete]);
  view_.selected = {0};
  form_->btnDeleteClick();
  EXPECT_EQ(view_.rows.size(), 1u);
  form_->listAddressSelectItem(false);
  EXPECT_FALSE(view_.enabled[C::btnDelete]);
}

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

class FakeAddressView : public manager::AddressView {
 public:
  std::string AddressText() override { return typed; }
  void CloseWithOk() override { closed = true; }
  std::string typed;
  bool closed = false;
};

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
    tools_test::ToolsEnvironment env;
    FakeAddressView view;
    view.typed = c.typed;
    manager::TIPSettingFrm form(view);
    form.btnOkClick();
    EXPECT_EQ(view.closed, std::string(c.box).empty());
    EXPECT_EQ(env.Boxes(), std::string(c.box).empty() ? std::vector<std::string>{}
                                                      : std::vector<std::string>{c.box});
    EXPECT_EQ(form.GetAddress(), c.address);
  }
}

}  // namespace
