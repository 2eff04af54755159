// The new user's registration of Login > Register an administrator in an installation that has
// never logged in (none of the bank's parameter files in SysProp): the dialog opens without a box,
// its code request and its submission reach the bank, and its boxes speak the installation's
// language (the code's contact text with 聯繫 in Traditional, English in an English
// installation). On a traditional-Chinese system (code page 950) the same road reads right, and
// the key PIN change that the certificate view opens, cancelled by the operator, brings no box.
#include <gtest/gtest.h>

#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "account_dialogs_fixture.h"
#include "dialog_operator.h"
#include "hostsim/transactions/account_transactions.h"
#include "qvplatform/code_page.h"
#include "qvplatform/text_convert.h"
#include "vcl/menus.h"

namespace {

using ui_test::AccountDialogsTest;

std::string FromU8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

class NewUserBeforeLoginTest : public AccountDialogsTest {
 protected:
  void BeforeOpening() override {
    for (const auto& file :
         std::filesystem::directory_iterator(host_->installation().install() + "SysProp")) {
      if (file.is_regular_file()) std::filesystem::remove(file.path());
    }
  }

  bool Traditional() const { return GetParam() == "Traditional Chinese"; }

  // The caption of a command of the window's menus, in UTF-8.
  std::string MenuCaption(const char* item) {
    auto* command = dynamic_cast<vcl::TMenuItem*>(form_->FindComponent(item));
    EXPECT_NE(command, nullptr) << item;
    if (command == nullptr) return std::string();
    return platform::ConvertText(command->Caption(), platform::AnsiCodePage(),
                                 platform::kCodePageUtf8);
  }

  // The messages of the registration as the installation's language writes them: the code's
  // contact text (its beginning) and the set-up's end.
  std::pair<std::string, std::string> Expected() const {
    if (GetParam() == "English") {
      return {"The verification code was sent to your registered contact", "The user is set up"};
    }
    if (Traditional()) {
      return {FromU8(u8"驗證碼已經發送到您登記的聯繫方式，"), FromU8(u8"用戶初始化設置成功")};
    }
    return {FromU8(u8"验证码已经发送到您登记的联系方式，"), FromU8(u8"用户初始化设置成功")};
  }

  // The new user's dialog of the window's command, once its start has run; the boxes that came
  // before it in boxes.
  QWidget* OpenTheDialog(std::vector<std::string>* boxes) {
    Choose("menuRegisterAdmin");
    QWidget* dialog = nullptr;
    const bool shown = AnswerBoxesUntil(
        [&] {
          dialog = ui_test::ShownWindow("NewUserRegistrationFrm");
          return dialog != nullptr && ui_test::Child(*dialog, "btnSendCode")->isEnabled();
        },
        boxes);
    return shown ? dialog : nullptr;
  }

  // The whole registration of the bank's first new user: the code's box and the end's box.
  void Register(QWidget& dialog, std::string& contact, std::string& done) {
    const hostsim::NewUser& user = hostsim::NewUsers().front();
    ui_test::Type(dialog, "edUsrNbr", user.userNumber);
    contact = PressForBox(dialog, "btnSendCode");
    ui_test::Type(dialog, "verifyCodeEd", hostsim::kVerificationCode);
    ui_test::Type(dialog, "edCertId", user.documentTail);
    ui_test::Type(dialog, "newLoginNameEd", "zhouba09");
    ui_test::Type(dialog, "newPasswordEd", "24681357");
    ui_test::Type(dialog, "confirmPasswordEd", "24681357");
    done = PressForBox(dialog, "OkBtn");
    std::vector<std::string> after;
    EXPECT_TRUE(AnswerBoxesUntil(
        [this] {
          return ui_test::ShownWindow("NewUserRegistrationFrm") == nullptr &&
                 !host_->form().Config().Running();
        },
        &after))
        << ui_test::Joined(after);
    EXPECT_EQ(hostsim::AccountChanges(host_->host()),
              (std::vector<std::string>{"QVCODCHK", "NTSETUSR " + user.userNumber + " zhouba09"}));
  }

  // The boxes of the registration say the installation's messages: the contact text begins with
  // the code's message and names the mobile's last digits; the end is the set-up's message.
  void ExpectTheMessagesOfTheInstallation(const std::string& contact, const std::string& done) {
    const hostsim::NewUser& user = hostsim::NewUsers().front();
    EXPECT_EQ(contact.rfind(Expected().first, 0), 0u) << contact;
    EXPECT_NE(contact.find(user.mobile.substr(user.mobile.size() - 4)), std::string::npos)
        << contact;
    EXPECT_EQ(done, Expected().second);
    if (GetParam() == "English") {
      for (const std::string& box : {contact, done}) {
        EXPECT_TRUE(std::all_of(box.begin(), box.end(),
                                [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            << box;
      }
    }
  }
};

TEST_P(NewUserBeforeLoginTest, TheRegistrationReachesTheBankInTheInstallationsLanguage) {
  if (Traditional()) {
    EXPECT_EQ(MenuCaption("menuRegisterAdmin"), FromU8(u8"註冊管理員..."));
  }
  std::vector<std::string> boxes;
  QWidget* dialog = OpenTheDialog(&boxes);
  ASSERT_NE(dialog, nullptr) << ui_test::Joined(boxes);
  EXPECT_EQ(boxes, std::vector<std::string>{}) << "nothing to say before the dialog";
  std::string contact, done;
  Register(*dialog, contact, done);
  ExpectTheMessagesOfTheInstallation(contact, done);
}

INSTANTIATE_TEST_SUITE_P(Languages, NewUserBeforeLoginTest,
                         ::testing::Values("Simplified Chinese", "Traditional Chinese", "English"),
                         ui_test::LanguageTestName);

// A Traditional installation on a traditional-Chinese system: every text of the process is in
// code page 950 (BIG5).
class NewUserOnABig5SystemTest : public NewUserBeforeLoginTest {
 protected:
  void Configure(manager_e2e::ManagerHostOptions& options) override {
    options.ansi_code_page = platform::kCodePageBig5;
  }
};

TEST_P(NewUserOnABig5SystemTest, TheBoxesReadRightAndTheOperatorsCancelIsNoError) {
  ASSERT_EQ(platform::AnsiCodePage(), platform::kCodePageBig5);
  std::vector<std::string> boxes;
  QWidget* dialog = OpenTheDialog(&boxes);
  ASSERT_NE(dialog, nullptr) << ui_test::Joined(boxes);
  EXPECT_EQ(boxes, std::vector<std::string>{});
  std::string contact, done;
  Register(*dialog, contact, done);
  ExpectTheMessagesOfTheInstallation(contact, done);

  // The certificate view's key PIN change, left by the operator: the next box is the renewal's
  // question, no error before it.
  InsertKeyOfTheBank("KEY0103");
  StartService();
  QWidget* view = ViewCertificateWithTheKey();
  ASSERT_NE(view, nullptr);
  ui_test::Press(*view, "btnCertMgr");
  QWidget* pin = Await("IDCardPwdModifyFrm", "OkBtn");
  ASSERT_NE(pin, nullptr);
  ui_test::Press(*pin, "CancelBtn");
  EXPECT_TRUE(ui_test::PumpUntil([] { return ui_test::ShownWindow("IDCardPwdModifyFrm") == nullptr; }));
  ASSERT_TRUE(ui_test::PumpUntil([&] { return view->isEnabled(); })) << "the view takes input again";
  std::string question;
  ui_test::AnswerNextBox("Cancel", &question);
  ui_test::Press(*view, "RenewBtn");
  ASSERT_TRUE(ui_test::PumpUntil([&] { return !question.empty(); }));
  EXPECT_EQ(question, FromU8(u8"確定要更新證書嗎？"));
  CloseCertificateView(*view);
}

INSTANTIATE_TEST_SUITE_P(Traditional, NewUserOnABig5SystemTest,
                         ::testing::Values("Traditional Chinese"), ui_test::LanguageTestName);

}  // namespace
