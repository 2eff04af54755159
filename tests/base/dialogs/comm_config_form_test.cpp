// The communication settings dialog: the stored proxy choice shown in the controls, what OK
// stores (registry value, settings file, store) and what it refuses.
#include "base/dialogs/comm_config_form.h"

#include <map>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "framework/bindings/gdm.h"
#include "framework/system/manager_helpers.h"
#include "framework/common/common_helpers.h"
#include "framework/system/settings_file.h"
#include "framework/recording_opener.h"

namespace dialogs_test {
namespace {

// Plays the user of the communication settings form through an in-memory view. Each test seeds the
// registry's Comm map or the connect settings first, because the form's constructor reads them,
// then sets controls and calls the matching click or exit handler itself. The outcome is read back
// from the view, the modal result, the registry, the settings, GDM and the recorded boxes. SetUp
// lists three servers, two of them differing only by case, so a selection can be checked by its
// index from 0 to 2.
class CommConfigTest : public DialogTest {
 protected:
  void SetUp() override {
    QVPropertyVector hosts;
    for (const char* name : {"Main", "main", "Trial"}) {
      QVProperty host;
      host["name"] = name;
      host["host"] = std::string(name) + ".bank.example";
      hosts.push_back(host);
    }
    SetSettingRecords("hosts", hosts);
  }

  void StoreProxy(const std::string& value) { WriteAppRegistryMap("Comm", {{"Proxy", value}}); }
  // A missing Proxy entry reads as an empty string, since the map lookup creates it; a test cannot
  // tell the two apart here.
  std::string StoredProxy() {
    std::map<std::string, std::string> comm;
    ReadAppRegistryMap("Comm", comm);
    return comm["Proxy"];
  }
};

// One stored value and the control states expected from it. The rows are filled by position, so
// the member order must match them. Manual mode has no member of its own: it is the opposite of
// automatic. The proxy flag serves both for the checked box and for the enabled address field.
struct ShownCase {
  std::string stored;
  bool automatic, proxy, proxyEnabled, verify, userEnabled;
  const char *address, *port, *user, *password;
};

TEST_F(CommConfigTest, StoredChoiceIsShownWithTheEnabledStatesItImplies) {
  // Enciphered at run time, and declared before the table because the last row keeps a pointer
  // into this string.
  const std::string secret = g_QVCrypt->EncodeRC4Base64("s3cret");
  // A manual value reads as address:port;user;password. The row with bob therefore fills all four
  // fields and ticks VerifyChk, while "proxy.example:3128;;" has an empty user, which leaves
  // VerifyChk unticked and the user field disabled. NONEPROXY is still manual mode, so the proxy
  // box is enabled but unticked.
  const ShownCase cases[] = {
      {"", true, false, false, false, false, "", "", "", ""},
      {"PROXYAUTO", true, false, false, false, false, "", "", "", ""},
      {"NONEPROXY", false, false, true, false, false, "", "", "", ""},
      {"10.0.0.1:8080;bob;" + secret, false, true, true, true, true, "10.0.0.1", "8080", "bob",
       "s3cret"},
      {"proxy.example:3128;;", false, true, true, false, false, "proxy.example", "3128", "", ""},
      // More than three parts: shown as stored, the password field not deciphered.
      {"p.example:1;u;" + secret + ";x", false, true, true, true, true, "p.example", "1", "u",
       secret.c_str()},
  };
  for (const ShownCase& c : cases) {
    StoreProxy(c.stored);
    // A new view for each row keeps the states of the previous row from passing for this one's.
    forms::MemoryFormView view;
    base::TComParmCfgFrm form(view, 0);
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(view.Checked("AutoRbtn"), c.automatic);
    EXPECT_EQ(view.Checked("ManualRbtn"), !c.automatic);
    EXPECT_EQ(view.Checked("ProxyChk"), c.proxy);
    EXPECT_EQ(view.Enabled("ProxyChk"), c.proxyEnabled);
    EXPECT_EQ(view.Enabled("ProxyAddrEd"), c.proxy);
    EXPECT_EQ(view.Checked("VerifyChk"), c.verify);
    EXPECT_EQ(view.Enabled("UserNameEd"), c.userEnabled);
    EXPECT_EQ(view.Text("ProxyAddrEd"), c.address);
    EXPECT_EQ(view.Text("ProxyPortEd"), c.port);
    EXPECT_EQ(view.Text("UserNameEd"), c.user);
    EXPECT_EQ(view.Text("PasswdEd"), c.password);
  }
}

TEST_F(CommConfigTest, ServersAreListedInFileOrderAndTheSavedOneIsSelected) {
  SetSettingValue("connect", "SelectedName", "main");
  base::TComParmCfgFrm form(view_, 0);
  EXPECT_EQ(view_.Items("cbxServers"), (std::vector<std::string>{"Main", "main", "Trial"}));
  EXPECT_EQ(view_.ItemIndex("cbxServers"), 1) << "names differing by case are told apart";
  // Counted before the second form is built, because both forms share the fixture's engine.
  EXPECT_EQ(engine_->Count("DownloadHostList"), 1);

  SetSettingValue("connect", "SelectedName", "Gone");
  // The first view already holds index 1; a new one shows that an unknown name leads to -1 by
  // itself.
  forms::MemoryFormView other;
  base::TComParmCfgFrm unmatched(other, 0);
  EXPECT_EQ(other.ItemIndex("cbxServers"), -1);
}

TEST_F(CommConfigTest, OkStoresTheManualProxyAndTheChosenServer) {
  base::TComParmCfgFrm form(view_, 0);
  view_.SetChecked("ManualRbtn", true);
  view_.SetChecked("AutoRbtn", false);
  // The mode comes first and the proxy box second, the order in which a user would unlock the
  // fields filled below.
  form.ManualRbtnClick();
  view_.SetChecked("ProxyChk", true);
  form.ProxyChkClick();
  view_.SetChecked("VerifyChk", true);
  form.VerifyChkClick();
  // The blanks around the address must be gone from the stored value checked below.
  view_.SetText("ProxyAddrEd", " proxy.example ");
  view_.SetText("ProxyPortEd", "3128");
  view_.SetText("UserNameEd", "bob");
  view_.SetText("PasswdEd", "pw 1");
  view_.SetItemIndex("cbxServers", 2);
  form.OkBtnClick();
  EXPECT_EQ(form.ModalResult(), forms::kModalOk);
  const std::string stored = StoredProxy();
  // Must stop the test on failure: substr(23) below throws if the stored text is shorter than
  // that.
  ASSERT_EQ(stored.rfind("proxy.example:3128;bob;", 0), 0u) << stored;
  // The prefix "proxy.example:3128;bob;" is 13 + 1 + 4 + 1 + 3 + 1 = 23 characters long, so the
  // enciphered password starts at index 23.
  const std::string password = g_QVCrypt->DecodeRC4Base64(stored.substr(23));
  // Cuts the deciphered bytes at the first NUL; without one, find gives npos and the whole string
  // is compared.
  EXPECT_EQ(password.substr(0, password.find('\0')), "pw 1");
  EXPECT_EQ(stored.find("pw 1"), std::string::npos) << "the password is stored enciphered";
  EXPECT_EQ(GetSettingValue("connect", "SelectedName"), "Trial");
  EXPECT_EQ(GDM::GetString("BASE:SERVER:SELECTED"), "host=Trial.bank.example ;name=Trial");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(CommConfigTest, AutomaticModeStoresProxyAutoWhateverTheEditsHold) {
  // Starts from another value, so that PROXYAUTO in the registry can only come from OK.
  StoreProxy("NONEPROXY");
  base::TComParmCfgFrm form(view_, 0);
  view_.SetText("ProxyAddrEd", "ignored.example");
  view_.SetChecked("AutoRbtn", true);
  form.AutoRbtnClick();
  EXPECT_FALSE(view_.Enabled("ProxyChk"));
  // A marker set after the form is built: if OK wrote the server without a choice, this text would
  // be replaced.
  GDM::SetString("BASE:SERVER:SELECTED", "before");
  form.OkBtnClick();
  EXPECT_EQ(StoredProxy(), "PROXYAUTO");
  // No server chosen: an empty name is stored and the store keeps its server.
  EXPECT_EQ(GetSettingValue("connect", "SelectedName"), "");
  EXPECT_EQ(GDM::GetString("BASE:SERVER:SELECTED"), "before");
}

TEST_F(CommConfigTest, ManualProxyNeedsAddressAndPortWhileExitWarningsOnlyWarn) {
  StoreProxy("NONEPROXY");
  base::TComParmCfgFrm form(view_, 0);
  view_.SetChecked("ProxyChk", true);
  form.ProxyChkClick();
  view_.SetText("ProxyAddrEd", "localhost");
  form.ProxyAddrEdExit();
  view_.SetText("ProxyPortEd", "80a");
  form.ProxyPortEdExit();
  // The address "localhost" brings the first box and the port "80a" the second; neither stops OK
  // from storing both as typed.
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"QVSM021", "QVSM022"}));
  form.OkBtnClick();
  EXPECT_EQ(StoredProxy(), "localhost:80a;;" + g_QVCrypt->EncodeRC4Base64(""));

  ClearBoxes();
  // The first half left its own proxy in the registry; the reset gives the refusals a known value
  // that must survive them.
  StoreProxy("NONEPROXY");
  // A port of one blank counts as missing, just like an empty address.
  for (const auto& [address, port, refusal] :
       {std::tuple{"", "80", "QVSM017"}, std::tuple{"a.example", " ", "QVSM018"}}) {
    forms::MemoryFormView view;
    base::TComParmCfgFrm manual(view, 0);
    view.SetChecked("ProxyChk", true);
    manual.ProxyChkClick();
    view.SetText("ProxyAddrEd", address);
    view.SetText("ProxyPortEd", port);
    manual.OkBtnClick();
    EXPECT_EQ(manual.ModalResult(), forms::kModalNone);
    EXPECT_EQ(Boxes().back(), refusal);
    EXPECT_EQ(StoredProxy(), "NONEPROXY");
  }
}

TEST_F(CommConfigTest, UncheckingTheProxyEmptiesAndDisablesItsFields) {
  StoreProxy("10.0.0.1:8080;bob;" + g_QVCrypt->EncodeRC4Base64("pw"));
  base::TComParmCfgFrm form(view_, 0);
  // Unticking the box changes the fields only through the handler called next, which also clears
  // VerifyChk and the user fields that depend on it.
  view_.SetChecked("ProxyChk", false);
  form.ProxyChkClick();
  for (const char* field : {"ProxyAddrEd", "ProxyPortEd", "UserNameEd", "PasswdEd"}) {
    EXPECT_EQ(view_.Text(field), "") << field;
  }
  EXPECT_FALSE(view_.Checked("VerifyChk"));
  EXPECT_FALSE(view_.Enabled("VerifyChk"));
  EXPECT_FALSE(view_.Enabled("UserNameEd"));
}

// The help button opens the topic's page of the help folder beside the help file; a missing page
// is an error box naming it, and nothing is opened.
TEST_F(CommConfigTest, HelpOpensTheTopicsPageOfTheHelpFolder) {
  qvtest::RecordingOpener opener;
  const std::string root = env_.installation().install();
  g_SysInfo->LocalFile.SetHelpFile(root + "Help\\QuayViewEN.chm");
  // The folder is the help file's path without its extension, so QuayViewEN.chm leads to
  // QuayViewEN. The error box names the page with these mixed separators, whereas the opener below
  // receives it with forward slashes.
  const std::string page = root + "Help\\QuayViewEN\\HTML\\System/Communication parameters setting.htm";
  base::TComParmCfgFrm form(view_, 0);
  // Drops whatever building the form may have shown, since the whole list of boxes is compared
  // below.
  ClearBoxes();
  form.HelpBtnClick();
  EXPECT_TRUE(opener.opened().empty());
  EXPECT_EQ(Boxes(), std::vector<std::string>{LocalizeMessage("BAS0102  ;" + page, false)});

  // Puts the real page from the source tree into the installation, so the same form finds it on
  // the second click.
  env_.installation().Install({(std::string(QV_SOURCE_DIR) +
                                "/resources/help/QuayViewEN/HTML/System/Communication parameters "
                                "setting.htm")
                                   .c_str(),
                               "Help/QuayViewEN/HTML/System/Communication parameters setting.htm"});
  ClearBoxes();
  form.HelpBtnClick();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(opener.opened(), std::vector<std::string>{
                                 root + "Help/QuayViewEN/HTML/System/Communication parameters "
                                        "setting.htm"});
}

}  // namespace
}  // namespace dialogs_test
