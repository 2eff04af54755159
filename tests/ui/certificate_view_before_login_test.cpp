// The certificate view of View > Certificate before any user has logged in: its bank buttons reach
// the bank whatever server list the installation holds (one naming a server the bank has left, or
// none at all), and an installation that has never logged in (no parameter files of the bank)
// opens the view after the parameter files' failure has been said in its own language with the
// file's path in the system's form. On a traditional-Chinese system (code page 950) a
// Traditional installation reads the certificate login's refusal and the renewal's question as
// on the default system, and its system log holds one code page.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "account_dialogs_fixture.h"
#include "dialog_operator.h"
#include "hostsim/transactions/bank_refusals.h"
#include "hostsim/transactions/certificate_transactions.h"
#include "hostsim/transactions/login_transactions.h"
#include "qvplatform/text_convert.h"

namespace {

using ui_test::AccountDialogsTest;
using ui_test::Child;
using ui_test::PumpUntil;
using ui_test::Says;

constexpr char kIssuedKey[] = "KEY0091";

// An installation that has never logged in: none of the bank's parameter files in SysProp.
class CertificateViewBeforeLoginTest : public AccountDialogsTest {
 protected:
  void BeforeOpening() override {
    for (const auto& file :
         std::filesystem::directory_iterator(host_->installation().install() + "SysProp")) {
      if (file.is_regular_file()) std::filesystem::remove(file.path());
    }
  }

  // The installation's stored server list names a server the bank has left (the bank of an
  // earlier run, on another port): only a fresh list reaches it.
  void StoreAServerTheBankHasLeft() {
    std::ofstream(host_->installation().install() + "SysProp/formats/settings.dat",
                  std::ios::binary)
        << "[connect]\r\nSelectedName=HostSim ;\r\n[hosts]\r\nname=HostSim ;host=127.0.0.1:9 ;\r\n";
  }

  // A key whose certificates the bank's authority issued and the bank keeps.
  void InsertAnIssuedKey() {
    const std::string pki = qvtest::modules::kTestPkiFolder;
    InsertKey(kIssuedKey,
              "--double-cert --issuer " + pki + "root --issuer-pin-file " + pki + "pin");
    hostsim::RegisterIssuedKey(host_->host(), kIssuedKey,
                               ReadFile(KeyFolder() + "certificate.der"));
  }

  // The view of the issued key's certificate through the key-PIN login once the service runs;
  // boxes: those answered on the way.
  QWidget* ViewTheIssuedKey(std::vector<std::string>* boxes) {
    InsertAnIssuedKey();
    StartService();
    return OpenTheView(boxes);
  }

  // The view of the key-PIN login; boxes: those answered on the way.
  QWidget* OpenTheView(std::vector<std::string>* boxes) {
    Choose("menuViewCert");
    QWidget* login = Await("OfflineLoginFrm", "LoginBtn");
    if (login == nullptr) return nullptr;
    ui_test::Type(*login, "IccPwdEd", ui_test::kTestKeyPin);
    ui_test::Press(*login, "LoginBtn");
    return AwaitCertificateView(boxes);
  }

  // The one box before the view: the bank's parameter files are not there, said in the
  // installation's language with the file's path as this system writes it.
  void ExpectTheParameterFilesFailure(const std::vector<std::string>& boxes) {
    ASSERT_EQ(boxes.size(), 1u) << ui_test::Joined(boxes);
    EXPECT_TRUE(Says(boxes[0], "QVSM076")) << boxes[0];
    EXPECT_TRUE(Says(boxes[0], "QVFR040")) << boxes[0];
    EXPECT_NE(boxes[0].find(host_->installation().install() + "SysProp/city.ini"),
              std::string::npos)
        << boxes[0];
    EXPECT_EQ(boxes[0].find('\\'), std::string::npos) << boxes[0];
  }

  // The state of the issued key as the status query shows it.
  std::string IssuedState() {
    return GetParam() == "Traditional Chinese" ? reinterpret_cast<const char*>(u8"簽發已下載")
                                               : reinterpret_cast<const char*>(u8"签发已下载");
  }

  // The box of the status query.
  std::string Status(QWidget& view) {
    const std::vector<std::string> boxes = PressForBoxes(view, "StatusBtn", 1);
    return boxes.empty() ? std::string() : boxes[0];
  }
};

// The demonstration's road: the manager starts, nobody logs in, and the certificate view's three
// bank buttons get the bank's own answers, though the stored list names a server the bank left.
TEST_P(CertificateViewBeforeLoginTest, TheBankButtonsReachTheBankBeforeAnyLogin) {
  StoreAServerTheBankHasLeft();
  std::vector<std::string> boxes;
  QWidget* view = ViewTheIssuedKey(&boxes);
  ASSERT_NE(view, nullptr) << ui_test::Joined(boxes);

  EXPECT_EQ(Status(*view), IssuedState());
  const std::vector<std::string> renewal = PressForBoxes(*view, "RenewBtn", 3);
  ASSERT_EQ(renewal.size(), 3u);
  EXPECT_TRUE(Says(renewal[0], "BAS0033")) << renewal[0];
  EXPECT_TRUE(Says(renewal[1], "BAS0042")) << renewal[1];
  EXPECT_TRUE(Says(renewal[2], "BAS0045")) << renewal[2];
  const std::optional<hostsim::BankKeyRecord> bank = ApproveAndDownload(*view, kIssuedKey);
  ASSERT_TRUE(bank.has_value());
  EXPECT_EQ(bank->state, "FRMUPTDNL") << "the renewal and the download reached the bank";
  CloseCertificateView(*view);
}

// An installation that has never logged in: the view opens, after the box that says in the
// installation's language that the bank's parameter files are not there (the path as this system
// writes it), and shows the key's certificate; its status query reaches the bank.
TEST_P(CertificateViewBeforeLoginTest, TheViewOpensInAnInstallationThatHasNeverLoggedIn) {
  std::vector<std::string> boxes;
  QWidget* view = ViewTheIssuedKey(&boxes);
  ASSERT_NE(view, nullptr) << ui_test::Joined(boxes);
  ExpectTheParameterFilesFailure(boxes);
  const std::string general =
      qobject_cast<QPlainTextEdit*>(Child(*view, "NormalMo"))->toPlainText().toStdString();
  EXPECT_NE(general.find(kIssuedKey), std::string::npos) << general;
  EXPECT_EQ(Status(*view), IssuedState());
  CloseCertificateView(*view);
}

INSTANTIATE_TEST_SUITE_P(Languages, CertificateViewBeforeLoginTest,
                         ::testing::Values("Simplified Chinese", "Traditional Chinese", "English"),
                         ui_test::LanguageTestName);

// A Traditional installation on a traditional-Chinese system: the system's code page is 950
// (BIG5), every text of the process is in it.
class Big5SystemTest : public CertificateViewBeforeLoginTest {
 protected:
  void Configure(manager_e2e::ManagerHostOptions& options) override {
    options.ansi_code_page = platform::kCodePageBig5;
  }

  // The refusal box of the online login's button after the wrong password.
  std::string RefusalOfTheLogin(bool withTheKey) {
    Click(form_->ToolButtonLogin);
    QWidget* dialog = Await("OnlineLoginFrm", "ExitBtn");
    if (dialog == nullptr) return std::string();
    const bool keyMode = PumpUntil([&] { return Child(*dialog, "IccPwdEd")->isVisible(); });
    EXPECT_TRUE(keyMode) << "a key is inserted: certificate mode";
    if (!withTheKey) {
      ui_test::Press(*dialog, "LgnTyp");
      EXPECT_TRUE(PumpUntil([&] { return !Child(*dialog, "IccPwdEd")->isVisible(); }));
      ui_test::Type(*dialog, "LgnNamCbx", hostsim::TestUsers().front().loginName);
    } else {
      ui_test::Type(*dialog, "IccPwdEd", ui_test::kTestKeyPin);
    }
    ui_test::Type(*dialog, "LgnPwdEd", "Wrong#2026");
    const std::string box = PressForBox(*dialog, "LoginBtn");
    ui_test::Press(*dialog, "ExitBtn");
    EXPECT_TRUE(PumpUntil([] { return ui_test::ShownWindow("OnlineLoginFrm") == nullptr; }));
    AwaitCommandEnd();
    return box;
  }
};

TEST_P(Big5SystemTest, TheCertificateRoadAndTheRenewalQuestionReadRight) {
  ASSERT_EQ(platform::AnsiCodePage(), platform::kCodePageBig5);
  const hostsim::TestUser* keyUser = hostsim::FindUser("hskey01");
  ASSERT_NE(keyUser, nullptr);
  InsertKeyOfTheBank(keyUser->keyNumber);
  StartService();

  // The bank's refusal on the certificate road reads as on the password road.
  const std::string refusal = hostsim::RefusalUtf8(hostsim::BankLanguage::kTraditionalChinese,
                                                   hostsim::BankRefusal::kLoginRefused);
  EXPECT_NE(RefusalOfTheLogin(true).find(refusal), std::string::npos) << refusal;
  EXPECT_NE(RefusalOfTheLogin(false).find(refusal), std::string::npos) << refusal;

  // The system log: each refusal's line in the system's code page, the manager's words and the
  // bank's alike, the two roads' lines the same.
  const std::string logged =
      platform::ConvertText(refusal, platform::kCodePageUtf8, platform::kCodePageBig5);
  std::vector<std::string> refusals;
  PumpUntil([&] {
    refusals.clear();
    for (const std::string& line : SysLog()) {
      if (line.find(logged) != std::string::npos) refusals.push_back(line.substr(line.find("] ")));
    }
    return refusals.size() == 2;
  });
  std::string log;
  for (const std::string& line : SysLog()) {
    const std::string shown =
        platform::ConvertText(line, platform::kCodePageBig5, platform::kCodePageUtf8);
    EXPECT_EQ(platform::ConvertText(shown, platform::kCodePageUtf8, platform::kCodePageBig5), line)
        << shown;
    log += shown + "\n";
  }
  ASSERT_EQ(refusals.size(), 2u) << log;
  EXPECT_EQ(refusals[0], refusals[1]) << log;

  // The key-PIN login of the view, whose parameter files' failure reads right, and the renewal's
  // question.
  std::vector<std::string> boxes;
  QWidget* view = OpenTheView(&boxes);
  ASSERT_NE(view, nullptr) << ui_test::Joined(boxes);
  ExpectTheParameterFilesFailure(boxes);
  std::string question;
  ui_test::AnswerNextBox("Cancel", &question);
  ui_test::Press(*view, "RenewBtn");
  ASSERT_TRUE(PumpUntil([&] { return !question.empty(); }));
  EXPECT_EQ(question, reinterpret_cast<const char*>(u8"確定要更新證書嗎？"));
  CloseCertificateView(*view);
}

INSTANTIATE_TEST_SUITE_P(Traditional, Big5SystemTest, ::testing::Values("Traditional Chinese"),
                         ui_test::LanguageTestName);

}  // namespace
