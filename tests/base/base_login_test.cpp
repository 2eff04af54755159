// libQVBase.so through its C interface (the framework's binding TQVBase), against the QVCom
// double: the module's start, the password login by the silent road and through the online login
// dialog seam, the refused and cancelled logins, the session information, keep-alive and logout.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "base_module_environment.h"
#include "framework/bindings/gdm.h"
#include "framework/bindings/qv_base_exports.h"
#include "framework/config/t_ini_plus.h"
#include "installation/built_paths.h"
#include "platform/scripted_login_dialogs.h"
#include "qvplatform/modules.h"

namespace {

using base_test::BaseModuleEnvironment;
using qvtest::ScopedLoginDialogs;
using qvtest::ScriptedLoginDialogs;

// Also used as a search text, to show that the stored form does not contain it.
constexpr char kPassword[] = "Pw7x!secretQ";
constexpr char kLoginName[] = "alice";

// The host's answer to a password login. Some values differ on purpose from what the module
// reports: the name is in capitals while the tests expect it in small letters, and USRTYP "Admin"
// is reported as "A".
TIniPlus LoginReply() {
  TIniPlus reply;
  TIniPlus::Record user = {{"LGNNAM", "ALICE"},
                           {"USRNAM", "Alice Li"},
                           {"USRTYP", "Admin"},
                           {"USRNBR", "U0001"},
                           {"USRCTL", "C1"},
                           {"RLTDPT", "D1"},
                           {"CORNBR", "0100200"},
                           {"CORNAM", "Acme Ltd"},
                           {"RELNBR", "R1"},
                           {"CORTYP", "N"},
                           {"ADMTYP", "A"},
                           {"CORCTL", "K"},
                           {"LGNTIM", "20261213093000"}};
  reply.PutProperty("NTUSRLGNZ", user, 0);
  reply.PutProperty("NTCORINFY", {{"RELNBR", "R1"}, {"CORNAM", "Acme Ltd"}, {"CORTYP", "N"}}, 0);
  // A second record of the same section, at index 1, describes the group: its RELNBR and CORNAM
  // are what the tests expect as GRPRELNBR and GRPNAM.
  reply.PutProperty("NTCORINFY", {{"RELNBR", "G9"}, {"CORNAM", "Acme Group"}, {"CORTYP", "G"}}, 1);
  reply.PutProperty("NTMCHUSRZ", {{"MCHUSR", "N"}}, 0);
  return reply;
}

// Each test starts with a cleared double and a restarted module, because the environment is shared
// by all of them. installed_ takes dialogs_, so the order of the two members matters.
class BaseLoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.com().Reset();
    env.Restart();
  }

  // Answers one login only; a test that logs in again must script NTUSRLGN again. NTUSREXT, sent
  // at logout, is answered as often as it comes.
  void ScriptHostLogin() {
    env.com().On("Comm", "NTUSRLGN").Reply(LoginReply());
    env.com().On("Comm", "NTUSREXT").Always().Reply(TIniPlus());
  }

  // A successful login must leave the output text empty; checking it here covers each test that
  // logs in through this helper.
  int Login(const std::string& input, std::string& error) {
    std::string output;
    const int result = env.base().Login(input, output, error);
    if (result == 0) EXPECT_EQ(output, "");
    return result;
  }

  // LGNTYP=0 with name and password in the input needs no dialog. The password is inserted as it
  // is, so a test password must not contain the separator " ;".
  int SilentLogin(const std::string& password, std::string& error) {
    return Login(std::string("LGNTYP=0 ;LGNNAM=") + kLoginName + " ;LGNPWD=" + password + " ;",
                 error);
  }

  int32_t Status() { return GDM::GetInt("SYS:USER:STATUS"); }

  BaseModuleEnvironment& env = BaseModuleEnvironment::Get();
  std::shared_ptr<ScriptedLoginDialogs> dialogs_ = std::make_shared<ScriptedLoginDialogs>();
  ScopedLoginDialogs installed_{dialogs_};
};

TEST_F(BaseLoginTest, InitModuleHandsOutTheThreeHandles) {
  const std::string& text = env.initOutput();
  EXPECT_EQ(text.rfind("QVCOM=", 0), 0u) << text;
  EXPECT_NE(text.find(" ;QVCRYPT="), std::string::npos) << text;
  EXPECT_NE(text.find(" ;QVGDM="), std::string::npos) << text;
  // The separator stands between the handles, not after the last one.
  EXPECT_NE(text.back(), ';');
  std::string again, error;
  // Repeating the call on a started module is allowed and must return the same handles.
  ASSERT_EQ(env.base().InitModule(base_test::kInitInput, again, error), 0);
  EXPECT_EQ(again, text);
  // Each of the next two inputs lacks one field: first the application name, then the connection
  // type.
  EXPECT_EQ(env.base().InitModule("CONTYP=1 ;", again, error), -9);
  EXPECT_EQ(error, "BAS0002 Invalid application name.");
  EXPECT_EQ(env.base().InitModule("APPNAM=QvSdk ;", again, error), -9);
  EXPECT_EQ(error, "BAS0003 Invalid connection method.");
}

TEST_F(BaseLoginTest, TraceLogAndFreeBufferOfNothing) {
  EXPECT_EQ(env.base().TraceLog(), "");
  // Bound by name, so that the test can pass the C function a null pointer directly.
  auto freeBuffer = reinterpret_cast<qvbase::FreeBufferFn>(
      platform::BindByName(env.base().module(), "FreeBuffer"));
  ASSERT_NE(freeBuffer, nullptr);
  // Filled beforehand, so that the check below proves the call clears the message on success.
  char message[qvbase::kMessageSize] = "stale";
  EXPECT_EQ(freeBuffer(nullptr, message), 0);
  EXPECT_EQ(message[0], '\0');
}

TEST_F(BaseLoginTest, SessionCallsWithoutLoginAnswerMinusFour) {
  std::string error;
  EXPECT_EQ(env.base().Logout(error), -4);
  EXPECT_EQ(error.rfind("BAS0001 ", 0), 0u) << error;
  EXPECT_EQ(env.base().SetAlive(error), -4);
  std::string output;
  EXPECT_EQ(env.base().GetSysInfo("SYSTYP=USRINF ;", output, error), -4);
}

// Follows one session from login to logout: the stored facts, the request sent, the session text,
// the keep-alive and the end.
TEST_F(BaseLoginTest, SilentPasswordLoginStoresTheFacts) {
  ScriptHostLogin();
  std::string error;
  ASSERT_EQ(SilentLogin(kPassword, error), 0) << error;
  EXPECT_EQ(Status(), 1);
  EXPECT_EQ(GDM::GetString("SYS:USER:LOGINNAME"), kLoginName);
  EXPECT_EQ(GDM::GetString("SYS:CORP:CORNBR"), "0100200");
  EXPECT_EQ(GDM::GetString("SYS:CORP:CORNAM"), "Acme Ltd");
  // Comes from the second NTCORINFY record, the one with CORTYP "G".
  EXPECT_EQ(GDM::GetString("SYS:CORP:GRPRELNBR"), "G9");
  // The stored password is enciphered under this process's key: not the password, not its
  // Base64, not the built-in codec's form.
  const std::string stored = GDM::GetString("SYS:USER:ONLINEPWD");
  EXPECT_FALSE(stored.empty());
  EXPECT_EQ(stored.find(kPassword), std::string::npos);

  const auto requests = env.com().Requests("Comm");
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0].key, "NTUSRLGN");
  // N and the empty KEYIDT mark a login without a key; the certificate login sends Y and a filled
  // identifier.
  EXPECT_NE(requests[0].text.find("LGNTYP=N ;"), std::string::npos);
  EXPECT_NE(requests[0].text.find("KEYIDT= ;"), std::string::npos);
  EXPECT_NE(requests[0].text.find("DRTFLG=Y ;"), std::string::npos);
  EXPECT_NE(requests[0].text.find(std::string("NEWPWD=") + kPassword), std::string::npos);

  std::string output;
  ASSERT_EQ(env.base().GetSysInfo("SYSTYP=USRINF ;", output, error), 0) << error;
  // Compared as a whole, which also fixes the order by field name and the missing separator at the
  // end.
  EXPECT_EQ(output,
            "CORNAM=Acme Ltd ;CORNBR=0100200 ;CORTYP=N ;GRPNAM=Acme Group ;ICCLGN=N ;"
            "LGNNAM=alice ;LGNTIM=20261213093000 ;USRNAM=Alice Li ;USRTYP=A");
  // The value of SYSTYP is case-sensitive.
  EXPECT_EQ(env.base().GetSysInfo("SYSTYP=usrinf ;", output, error), -9);
  EXPECT_EQ(error.rfind("BAS0014 ", 0), 0u) << error;

  env.com().On("TestCom").Reply("");
  EXPECT_EQ(env.base().SetAlive(error), 0) << error;
  env.com().On("TestCom").Fail("down");
  // A failed keep-alive reports its error but does not end the session: the logout below still
  // succeeds.
  EXPECT_EQ(env.base().SetAlive(error), -9);
  EXPECT_EQ(error.rfind("BAS0015 ", 0), 0u) << error;

  EXPECT_EQ(env.base().Logout(error), 0) << error;
  EXPECT_EQ(Status(), 0);
  EXPECT_EQ(env.com().Requests("Comm").back().key, "NTUSREXT");
  // The session is gone, so a second logout answers like one without any login.
  EXPECT_EQ(env.base().Logout(error), -4);
}

// LGNTYP=-1 carries no name or password, so the second request can only hold the password if the
// module restored it from its enciphered store.
TEST_F(BaseLoginTest, RepeatedLoginUsesTheStoredCredentialsWithoutDialog) {
  ScriptHostLogin();
  std::string error;
  ASSERT_EQ(SilentLogin(kPassword, error), 0) << error;
  // The first login used up the scripted answer.
  env.com().On("Comm", "NTUSRLGN").Reply(LoginReply());
  ASSERT_EQ(Login("LGNTYP=-1 ;", error), 0) << error;
  EXPECT_TRUE(dialogs_->onlinePrompts().empty());
  const auto logins = env.com().Requests("Comm");
  int hostLogins = 0;
  for (const auto& request : logins) {
    // Other transactions, such as a logout between the two logins, may be in the list and are
    // passed over.
    if (request.key == "NTUSRLGN") {
      ++hostLogins;
      EXPECT_NE(request.text.find(std::string("LGNPWD=") + kPassword), std::string::npos);
    }
  }
  EXPECT_EQ(hostLogins, 2);
}

TEST_F(BaseLoginTest, WrongPasswordAndBlankNameFailWithTheirTexts) {
  env.com().On("Comm", "NTUSRLGN").Fail("NCB0001 wrong password");
  std::string error;
  EXPECT_EQ(SilentLogin("Wrong-pass9", error), -9);
  EXPECT_EQ(error, "NCB0001 wrong password");
  EXPECT_EQ(Status(), 0);
  // A name of blanks counts as empty, and so does a password of blanks below; each has its own
  // message number.
  EXPECT_EQ(Login("LGNTYP=0 ;LGNNAM=   ;LGNPWD=x ;", error), -9);
  EXPECT_EQ(error.rfind("BAS0010 ", 0), 0u) << error;
  EXPECT_EQ(Login("LGNTYP=0 ;LGNNAM=bob ;LGNPWD=  ;", error), -9);
  EXPECT_EQ(error.rfind("BAS0011 ", 0), 0u) << error;
}

TEST_F(BaseLoginTest, LongHostTextIsCutWithoutSplittingACharacter) {
  // 127 one-byte signs, then double-byte characters: byte 255 would be a lead byte.
  std::string text(127, 'x');
  // 127 + 100 * 2 = 327 bytes, well over the 255 a message can hold.
  for (int i = 0; i < 100; ++i) text += "\xB5\xC7";
  env.com().On("Comm", "NTUSRLGN").Fail(text);
  std::string error;
  EXPECT_EQ(SilentLogin(kPassword, error), -9);
  EXPECT_LE(error.size(), 255u);
  // Whole pairs add an even number to the 127 single bytes, so the size stays odd: 64 pairs give
  // 127 + 128 = 255. An even size would mean a lone lead byte at the end.
  EXPECT_EQ(error.size() % 2, 1u) << "a double-byte pair was split";
  EXPECT_EQ(error.substr(0, 127), std::string(127, 'x'));
}

TEST_F(BaseLoginTest, EmptyOneCharacterValuesAreEmptyTexts) {
  TIniPlus reply = LoginReply();
  reply.PutField("NTUSRLGNZ", "USRTYP", "", 0);
  reply.PutField("NTUSRLGNZ", "CORTYP", "", 0);
  env.com().On("Comm", "NTUSRLGN").Reply(reply);
  env.com().On("Comm", "NTUSREXT").Always().Reply(TIniPlus());
  std::string output, error;
  ASSERT_EQ(SilentLogin(kPassword, error), 0) << error;
  ASSERT_EQ(env.base().GetSysInfo("SYSTYP=USRINF ;", output, error), 0) << error;
  // Taking the first character of an empty value would put a zero byte into the text.
  EXPECT_EQ(output.find('\0'), std::string::npos);
  EXPECT_NE(output.find(" ;CORTYP= ;"), std::string::npos) << output;
  // " ;USRTYP=" is 9 characters long, and USRTYP comes last in name order, so the text must end
  // right after the equals sign.
  EXPECT_EQ(output.substr(output.size() - 9), " ;USRTYP=") << output;
}

TEST_F(BaseLoginTest, DialogLoginThroughTheSeam) {
  ScriptHostLogin();
  // The blank and tab before the name must be gone from the stored login name.
  dialogs_->OnlineLogins().push_back({std::string(" \t") + kLoginName, "Pw7x!secret", "", false});
  std::string error;
  ASSERT_EQ(Login("", error), 0) << error;
  EXPECT_EQ(Status(), 1);
  EXPECT_EQ(GDM::GetString("SYS:USER:LOGINNAME"), kLoginName);
  ASSERT_EQ(dialogs_->onlinePrompts().size(), 1u);
  const auto requests = env.com().Requests("Comm");
  ASSERT_FALSE(requests.empty());
  // The host receives the scrambled password, never the typed one.
  EXPECT_EQ(requests[0].text.find("Pw7x!secret"), std::string::npos);
}

TEST_F(BaseLoginTest, CancelledAndRefusedDialogs) {
  std::string error;
  // No answer is scripted, which the dialog double treats as a cancel.
  EXPECT_EQ(Login("LGNTYP=1 ;", error), -7);
  EXPECT_EQ(error.rfind("BAS0008 ", 0), 0u) << error;
  // A wrong password is shown and the dialog asks again; nothing more is handed: the login
  // failed, with the refusal as its reason (nobody cancelled).
  env.com().On("Comm", "NTUSRLGN").Fail("NCB0001 wrong password");
  dialogs_->OnlineLogins().push_back({kLoginName, "Wrong-pass9", "", false});
  EXPECT_EQ(Login("", error), -9);
  EXPECT_NE(error.find("NCB0001 wrong password"), std::string::npos) << error;
  // One prompt from the cancelled login above, then two from this one: the wrong password and the
  // repeat that shows the refusal.
  ASSERT_EQ(dialogs_->onlinePrompts().size(), 3u);
  EXPECT_EQ(dialogs_->onlinePrompts().back().error_text, "NCB0001 wrong password");
  EXPECT_EQ(Status(), 0);
}

TEST_F(BaseLoginTest, ReloginPinMustMatchTheStoredOne) {
  ScriptHostLogin();
  std::string error;
  ASSERT_EQ(SilentLogin(kPassword, error), 0) << error;
  // The password login stored no PIN, so the one given here cannot match. The refused relogin also
  // ends the running session, as the status shows.
  EXPECT_EQ(Login("LGNTYP=3 ;ICCPWD=12345678 ;", error), -9);
  EXPECT_EQ(error.rfind("BAS0081 ", 0), 0u) << error;
  EXPECT_EQ(Status(), 0);
}

TEST_F(BaseLoginTest, SecondThreadGetsBas0013WhileALoginRuns) {
  // The host's answer takes 800 ms and the second thread calls after 300 ms, so its call falls
  // into the first login with about 500 ms to spare.
  env.com().On("Comm", "NTUSRLGN").After(std::chrono::milliseconds(800)).Reply(LoginReply());
  int secondResult = 0;
  std::string secondError;
  std::thread second([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::string output;
    secondResult = env.base().Login("LGNTYP=0 ;LGNNAM=b ;LGNPWD=x ;", output, secondError);
  });
  std::string error;
  EXPECT_EQ(SilentLogin(kPassword, error), 0) << error;
  // The results of the second thread may be read only after the join; before it the reads would
  // race with its writes.
  second.join();
  EXPECT_EQ(secondResult, -9);
  EXPECT_EQ(secondError.rfind("BAS0013 ", 0), 0u) << secondError;
}

}  // namespace

namespace {

// The installation's sysparam.ini with one more section, re-enciphered by the stream tool under
// the installation's key; the original is put back by the destructor.
class ScopedSysParamSection {
 public:
  // Keeps a copy, deciphers the file, appends the section and enciphers it again in place.
  // copy_file throws if the .orig file already exists, so two of these objects cannot be alive at
  // once.
  ScopedSysParamSection(BaseModuleEnvironment& env, const std::string& section)
      : path_(env.install() + "SysProp/sysparam.ini"), key_(env.install() + "Bin/QVCrypt.key") {
    std::filesystem::copy_file(path_, path_ + ".orig");
    const std::string plain = env.installation().root() + "sysparam.plain";
    Tool("decrypt --key-file " + key_ + " " + path_ + " " + plain);
    // The leading line break puts the section header on a line of its own even if the file does
    // not end with one. The stream closes with the statement, before the tool reads the file.
    std::ofstream(plain, std::ios::app | std::ios::binary) << "\r\n" << section << "\r\n";
    std::filesystem::remove(path_);
    Tool("encrypt --key-file " + key_ + " " + plain + " " + path_);
    std::filesystem::remove(plain);
  }
  ~ScopedSysParamSection() {
    std::filesystem::remove(path_);
    std::filesystem::rename(path_ + ".orig", path_);
  }

 private:
  // A separate void function because gtest's ASSERT macros return from the function they stand in
  // and cannot be used in a constructor. A failure therefore does not stop the constructor's later
  // steps.
  static void Tool(const std::string& arguments) {
    const std::string command =
        std::string(QV_QVCRYPT_STREAM_TOOL) + " " + arguments + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  std::string path_;
  std::string key_;
};

TEST_F(BaseLoginTest, CompanyKeyMustComeWithTheLogin) {
  // The section assigns a key to company 0100200, the CORNBR in LoginReply. It is added after
  // SetUp restarted the module, so the test relies on the file being read later than the start.
  ScopedSysParamSection keys(env, "[CORNBRKEY]\r\n0100200=K-77");
  ScriptHostLogin();
  std::string error;
  const std::string login = std::string("LGNTYP=0 ;LGNNAM=alice ;LGNPWD=") + kPassword + " ;";
  EXPECT_EQ(Login(login + "CORKEY=K-77 ;", error), 0) << error;
  // The company number arrives with the host's answer, so the refused login needs one as well.
  env.com().On("Comm", "NTUSRLGN").Reply(LoginReply());
  EXPECT_EQ(Login(login + "CORKEY=wrong ;", error), -9);
  EXPECT_EQ(error.rfind("BAS0012 ", 0), 0u) << error;
  EXPECT_EQ(Status(), 0);
  // The refusal also wipes the name and password that the first, successful login had stored.
  EXPECT_EQ(GDM::GetString("SYS:USER:ONLINEPWD"), "");
  EXPECT_EQ(GDM::GetString("SYS:USER:LOGINNAME"), "");
}

}  // namespace
