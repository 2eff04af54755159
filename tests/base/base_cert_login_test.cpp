// A certificate-key login through libQVBase.so's C interface against the QVCom double, with the
// user's key a software key store made by the qvcrypt_keystore tool in the installation's
// UserKey folder; and the probe that no password, PIN or key reached a log file of the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base_module_environment.h"
#include "framework/bindings/gdm.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/config/t_ini_plus.h"
#include "framework/types/base64.h"
#include "framework/types/t_exception.h"
#include "installation/built_paths.h"
#include "platform/fake_user_interface.h"
#include "platform/scoped_user_interface.h"
#include "platform/scripted_login_dialogs.h"
#include "qvplatform/file_system.h"
#include "qvplatform/modules.h"
#include "qvplatform/registry.h"
#include "qvplatform/settings.h"

namespace {

using base_test::BaseModuleEnvironment;

constexpr char kPin[] = "24681357";
constexpr char kKeyNumber[] = "KEY0042";
constexpr char kCertPassword[] = "Cert-Pw9q";

// Binary mode keeps certificate bytes exact for comparison. A file that cannot be opened gives an
// empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each test runs against the one shared environment with the double cleared, the module restarted
// and a fresh key in UserKey. installed_ is built from dialogs_, so dialogs_ must stay declared
// before it; both exist before SetUp restarts the module.
class BaseCertLoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.com().Reset();
    env.Restart();
    MakeKey("");
  }

  // A key store in the installation's UserKey folder (the inserted key) made by the tool.
  void MakeKey(const std::string& options) { MakeKeyIn("UserKey", kKeyNumber, options); }

  // Builds a key store with the command line tool. A failed ASSERT leaves only this helper: called
  // from SetUp it makes gtest skip the test body, but called from a test body the test runs on.
  void MakeKeyIn(const std::string& folder, const std::string& number, const std::string& options) {
    keyFolder_ = env.install() + folder + "/";
    // A test may make a second key in the same folder, as the near-end-date test does after SetUp,
    // so the earlier one is cleared first.
    std::filesystem::remove_all(keyFolder_);
    // Handing the PIN over in a file keeps it out of the command text, which the assertion below
    // prints on failure.
    const std::string pinFile = env.installation().root() + "pin";
    // The temporary stream closes at the end of this statement, so the PIN is on disk before the
    // tool starts.
    std::ofstream(pinFile) << kPin << "\n";
    const std::string command = std::string(QV_QVCRYPT_KEYSTORE_TOOL) + " create " + keyFolder_ +
                                " --pin-file " + pinFile + " --bits 1024 --key-no " + number + " " +
                                options + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::filesystem::remove(pinFile);
  }

  // The installation outlives the test. A KeyStoreFolder value left behind would direct the next
  // test to the deleted OtherKey folder. remove_all accepts a folder that was never made.
  void TearDown() override {
    std::filesystem::remove_all(env.install() + "UserKey");
    std::filesystem::remove_all(env.install() + "OtherKey");
    env.installation().registry().DeleteValue(platform::kHKeyLocalMachine, platform::kSettingsKey,
                                              "KeyStoreFolder");
  }

  // While the login dialog is open the user pulls the key and inserts another one.
  void ChangeKeyDuringTheDialog(const std::string& options) {
    // The callback runs later, inside the login, so it holds its own copy of options. The new
    // store is complete before the setting points to it.
    dialogs_->OnOnlineAsk([this, options] {
      MakeKeyIn("OtherKey", "KEY0099", options);
      env.installation().SetValue(platform::kHKeyLocalMachine, std::string(platform::kSettingsKey),
                                  "KeyStoreFolder", env.install() + "OtherKey/");
    });
  }

  // Scripts the host's side of a login with the SetUp key. The CertLogin answer is bound to that
  // key's number, so a test that changes keys must script an answer for the new number itself.
  void ScriptCertLogin() {
    TIniPlus reply;
    reply.PutProperty("NTUSRLGNZ",
                      {{"LGNNAM", "carol"},
                       {"USRNAM", "Carol"},
                       {"USRTYP", "O"},
                       {"CORNBR", "0100200"},
                       {"RELNBR", "R1"},
                       {"CORTYP", "N"}},
                      0);
    env.com().On("CertLogin", kKeyNumber).Reply(reply);
    // Blanks around the list, mixed line ends and an empty line: the login has to cope with an
    // untidy name list.
    env.com().On("HttpCom").Reply("  carol\r\nops2\r\n\r\n  ");
    env.com().On("Comm", "NTUSREXT").Always().Reply(TIniPlus());
  }

  BaseModuleEnvironment& env = BaseModuleEnvironment::Get();
  std::string keyFolder_;
  std::shared_ptr<qvtest::ScriptedLoginDialogs> dialogs_ =
      std::make_shared<qvtest::ScriptedLoginDialogs>();
  qvtest::ScopedLoginDialogs installed_{dialogs_};
};

// With both a password and a PIN given, the silent login takes the certificate road: CertLogin is
// sent once with LGNTYP=Y, where a password login sends N.
TEST_F(BaseCertLoginTest, KeyLoginStoresTheKeyAndItsCertificate) {
  ScriptCertLogin();
  std::string output, error;
  const std::string input =
      std::string("LGNTYP=0 ;LGNNAM=carol ;LGNPWD=") + kCertPassword + " ;ICCPWD=" + kPin + " ;";
  ASSERT_EQ(env.base().Login(input, output, error), 0) << error;
  EXPECT_EQ(GDM::GetString("SYS:USER:ICNO"), kKeyNumber);
  EXPECT_FALSE(GDM::GetString("SYS:USER:CERT").empty());
  const auto logins = env.com().Requests("CertLogin");
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_NE(logins[0].text.find("LGNTYP=Y ;"), std::string::npos);
  EXPECT_EQ(logins[0].text.find("KEYIDT= ;"), std::string::npos);  // the key identifier is sent
  const auto names = env.com().Requests("HttpCom");
  ASSERT_EQ(names.size(), 1u);
  // The login names belonging to the key are asked for once, by its number.
  EXPECT_EQ(names[0].text, std::string("Cmd=2005&prid=BRCFFWPR&ICCNBR=") + kKeyNumber);

  ASSERT_EQ(env.base().GetSysInfo("SYSTYP=USRINF ;", output, error), 0) << error;
  // One search covers both fields because they stand side by side in the text; a password login
  // reports ICCLGN=N.
  EXPECT_NE(output.find(std::string("ICCLGN=Y ;ICCNBR=") + kKeyNumber + " ;"), std::string::npos)
      << output;
  EXPECT_EQ(env.base().Logout(error), 0) << error;
}

// The host is scripted to accept, so the refusal can only come from the key. The empty CertLogin
// list shows that the login stopped before the host was asked.
TEST_F(BaseCertLoginTest, WrongPinIsRefusedByTheKey) {
  ScriptCertLogin();
  std::string output, error;
  EXPECT_EQ(
      env.base().Login("LGNTYP=0 ;LGNNAM=carol ;LGNPWD=x1234567 ;ICCPWD=11112222 ;", output, error),
      -9);
  EXPECT_NE(error.find("PIN"), std::string::npos) << error;
  EXPECT_TRUE(env.com().Requests("CertLogin").empty());
  EXPECT_EQ(GDM::GetInt("SYS:USER:STATUS"), 0);
}

// Status 2 marks a login that only opened the key; status 1, reached at the end, is a login at the
// host.
TEST_F(BaseCertLoginTest, KeyPinLoginOpensTheKeyWithoutHostTransaction) {
  dialogs_->KeyPins().push_back("1234567");  // too short: asked again
  dialogs_->KeyPins().push_back(kPin);
  std::string output, error;
  ASSERT_EQ(env.base().Login("LGNTYP=2 ;", output, error), 0) << error;
  EXPECT_EQ(GDM::GetInt("SYS:USER:STATUS"), 2);
  EXPECT_EQ(GDM::GetString("SYS:USER:ICNO"), kKeyNumber);
  // One prompt for the seven-digit PIN that was turned down and one for the right PIN.
  EXPECT_EQ(dialogs_->keyPinPrompts(), 2);
  EXPECT_TRUE(env.com().Requests("Comm").empty());
  EXPECT_TRUE(env.com().Requests("CertLogin").empty());
  // Both scripted PINs are used up, so this login gets no answer and ends with -7, as a cancelled
  // dialog does.
  EXPECT_EQ(env.base().Login("LGNTYP=2 ;", output, error), -7);

  // After a key-only login the online dialog logs in (here with a password).
  dialogs_->KeyPins().push_back(kPin);
  ASSERT_EQ(env.base().Login("LGNTYP=2 ;", output, error), 0) << error;
  TIniPlus reply;
  reply.PutProperty("NTUSRLGNZ", {{"LGNNAM", "carol"}, {"USRNBR", "U7"}}, 0);
  env.com().On("Comm", "NTUSRLGN").Reply(reply);
  env.com().On("HttpCom").Reply("carol\r\n");
  // An empty PIN with false makes this a password login, which is why NTUSRLGN is scripted above;
  // the certificate logins below pass the PIN and true.
  dialogs_->OnlineLogins().push_back({"carol", "Cert-Pw9q", "", false});
  EXPECT_EQ(env.base().Login("", output, error), 0) << error;
  EXPECT_EQ(GDM::GetInt("SYS:USER:STATUS"), 1);
}

TEST_F(BaseCertLoginTest, NearEndDatePostsTheReminderToTheWindow) {
  // Replaces the key SetUp made by one that is valid for five days, near enough to its end to
  // cause the reminder.
  MakeKey("--days 5");
  ScriptCertLogin();
  env.com().On("NeedRenewCert").Reply("FRMUPTDNL");
  auto ui = std::make_shared<platform::test_support::FakeUserInterface>();
  platform::test_support::ScopedUserInterface shown(ui);
  std::string output, error;
  // PARENT is written in hexadecimal: 0x1F4 is 500.
  const std::string input = std::string("LGNTYP=0 ;PARENT=0x1F4 ;LGNNAM=carol ;LGNPWD=") +
                            kCertPassword + " ;ICCPWD=" + kPin + " ;";
  ASSERT_EQ(env.base().Login(input, output, error), 0) << error;
  const auto posts = ui->Posts();
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].number, 6024u);
  EXPECT_FALSE(posts[0].text.empty());

  // A reminder that cannot be made (the status call fails) leaves the login standing.
  env.com().On("CertLogin", kKeyNumber).Reply(TIniPlus());
  // CertLogin was scripted anew just above because an answer without Always() has been used up by
  // the first login.
  env.com().On("NeedRenewCert").Fail("status service down");
  EXPECT_EQ(env.base().Login(input, output, error), 0) << error;
  EXPECT_EQ(GDM::GetInt("SYS:USER:STATUS"), 1);
}

// The login starts with the SetUp key and the dialog callback swaps in KEY0099. The old key's
// answer stays scripted, so a login that kept using the old key would succeed and be caught by the
// number and certificate checks.
TEST_F(BaseCertLoginTest, AChangedKeyKeepsTheCertificateItHolds) {
  ChangeKeyDuringTheDialog("");
  ScriptCertLogin();
  env.com().On("CertLogin", "KEY0099").Reply(TIniPlus());
  dialogs_->OnlineLogins().push_back({"carol", "Cert-Pw9q", kPin, true});
  std::string output, error;
  ASSERT_EQ(env.base().Login("", output, error), 0) << error;
  EXPECT_EQ(GDM::GetString("SYS:USER:ICNO"), "KEY0099");
  // The file the tool wrote is the reference: the stored certificate and the one sent to the host
  // must both equal it byte for byte.
  const std::string certificate = ReadFile(env.install() + "OtherKey/certificate.der");
  EXPECT_EQ(GDM::GetString("SYS:USER:CERT"), certificate);
  const auto logins = env.com().Requests("CertLogin");
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0].data, certificate) << "the certificate of the key in use is sent";
}

// Without a certificate on the new key the login turns to GetDoubleCert. Its failure must reach
// the user in the reopened dialog and the caller in the error text, with no CertLogin sent.
TEST_F(BaseCertLoginTest, AChangedKeyWithoutCertificateNeedsTheBanksDoubleCertificate) {
  ChangeKeyDuringTheDialog("--no-certificate");
  ScriptCertLogin();
  env.com().On("GetDoubleCert").Fail("no double certificate for this key");
  dialogs_->OnlineLogins().push_back({"carol", "Cert-Pw9q", kPin, true});
  std::string output, error;
  EXPECT_EQ(env.base().Login("", output, error), -9);
  EXPECT_NE(error.find("no double certificate"), std::string::npos) << error;
  // Stops the test here if no dialog was shown, since back() on an empty list is undefined.
  ASSERT_FALSE(dialogs_->onlinePrompts().empty());
  EXPECT_NE(dialogs_->onlinePrompts().back().error_text.find("no double certificate"),
            std::string::npos)
      << dialogs_->onlinePrompts().back().error_text;
  EXPECT_TRUE(env.com().Requests("CertLogin").empty());
  EXPECT_EQ(GDM::GetInt("SYS:USER:STATUS"), 0);
}

// The framework log's lines in the clear: each line is the Base64 text of one entry enciphered
// under the log password (framework/log/framework_log.h).
std::vector<std::string> FrameworkLogEntries() {
  const std::string path = GDM::GetPropertyItem("SYS:BASE:LOGCFG", "LOGPATH");
  std::string content;
  // An unreadable log gives an empty list, which the caller notices because it then finds no
  // InitCom entry.
  if (!platform::DefaultFileSystem().ReadFile(path, &content).ok()) return {};
  TQVCrypt crypt(platform::FindLoadedModule("QVCrypt.dll"), base_test::kAppName);
  const std::string password = platform::ReadSetting("FrameworkLogPassword");
  std::vector<std::string> entries;
  std::istringstream lines(content);
  std::string line;
  while (std::getline(lines, line)) {
    // getline cuts at LF only, so the CR of a CR LF line end would otherwise be passed on to the
    // Base64 decoder.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) entries.push_back(crypt.SymkeyDecrypt(Base64::Decode(line), password));
  }
  return entries;
}

// Every log file the run wrote (the framework log in the clear, and any other file named as a
// log under the installation) is searched for the secrets of the logins: none may be there.
TEST_F(BaseCertLoginTest, NoSecretReachesALogFile) {
  ScriptCertLogin();
  std::string output, error;
  const std::string input =
      std::string("LGNTYP=0 ;LGNNAM=carol ;LGNPWD=") + kCertPassword + " ;ICCPWD=" + kPin + " ;";
  ASSERT_EQ(env.base().Login(input, output, error), 0) << error;
  // A refused password login follows the successful one, so the error road writes its log entries
  // too.
  env.com().On("Comm", "NTUSRLGN").Fail("refused");
  EXPECT_EQ(env.base().Login("LGNTYP=0 ;LGNNAM=carol ;LGNPWD=Other-pw77 ;", output, error), -9);
  const std::vector<std::string> secrets = {kPin, kCertPassword, "Other-pw77"};

  std::vector<std::string> entries;
  // A line that cannot be deciphered may raise; FAIL turns that into a readable failure and leaves
  // the test.
  try {
    entries = FrameworkLogEntries();
  } catch (const TException& e) {
    FAIL() << e.GetMessage();
  }
  // Guards against an empty pass: a log that is missing or deciphers to nonsense holds no secret
  // either, so at least one entry must show the known text InitCom.
  bool sawChannel = false;
  for (const std::string& entry : entries) {
    sawChannel = sawChannel || entry.find("InitCom") != std::string::npos;
    for (const std::string& secret : secrets) {
      EXPECT_EQ(entry.find(secret), std::string::npos) << secret << " in " << entry;
    }
  }
  EXPECT_TRUE(sawChannel) << entries.size() << " entries";

  for (const auto& file :
       std::filesystem::recursive_directory_iterator(env.installation().root())) {
    const std::string name = file.path().filename().string();
    // Directories are skipped as entries, but the iterator still descends into them, so logs in
    // subfolders are covered.
    if (!file.is_regular_file() ||
        (name.find("log") == std::string::npos && name.find("Log") == std::string::npos)) {
      continue;
    }
    const std::string content = ReadFile(file.path().string());
    for (const std::string& secret : secrets) {
      EXPECT_EQ(content.find(secret), std::string::npos) << secret << " in " << file.path();
    }
  }
}

}  // namespace
