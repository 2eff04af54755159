// The certificate view: the eight fields and the general text built from the login
// certificate, the key check, and the key operations renewal, download and status query.
#include "base/dialogs/cert_view_form.h"

#include <algorithm>
#include <string>

#include "base/dialogs/dialog_runners.h"
#include "dialog_fixture.h"
#include "framework/common/common_helpers.h"
#include "framework/types/base64.h"

namespace dialogs_test {
namespace {

// Gives the key a full login certificate, stored by field path such as "issuer/CN", from which the
// form builds its rows. A test changes single entries before InitForm or a rebuild to get another
// certificate.
class CertViewTest : public DialogTest {
 protected:
  void SetUp() override {
    // This number has to equal the key's own, otherwise InitForm closes the view with BAS0017.
    User().SetICNo("KEY0001");
    User().SetCert("LOGIN-CERT");
    auto& fields = Key().fields;
    fields["version/"] = "2";
    fields["serialNumber/"] = std::string("\x01\x23\x45\x67\x89", 5);
    fields["publicKey/"] = std::string("\x30\x82\x01\x0a", 4);
    // The empty parts show that the row joins only filled ones: Root and Bank become "Root,Bank".
    const char* issuer[] = {"Root", "", "Bank", "", "", ""};
    const char* subject[] = {"Amy", "Ops", "Acme", "SZ", "GD", "CN"};
    const char* parts[] = {"CN", "OU", "O", "L", "ST", "C"};
    for (int i = 0; i < 6; ++i) {
      fields[std::string("issuer/") + parts[i]] = issuer[i];
      fields[std::string("subject/") + parts[i]] = subject[i];
    }
    const char* dates[] = {"year", "month", "day", "hour", "minute", "second"};
    // Padded and unpadded numbers are mixed on purpose: the view shows the parts as read, here
    // "2026-1-02 3:04:5".
    const char* begin[] = {"2026", "1", "02", "3", "04", "5"};
    for (int i = 0; i < 6; ++i) {
      fields[std::string("beginDate/") + dates[i]] = begin[i];
      fields[std::string("endDate/") + dates[i]] = begin[i];
    }
    // The view drops the first six bytes and stops at the zero byte, which leaves EXT-1. The zero
    // is added as a character because a string literal would end there.
    fields["bankExtension/"] = Base64::Encode(std::string("HEADER") + "EXT-1" + '\0' + "tail");
    Key().publicKey = std::string("\x30\x82\x01\x0a", 4);
  }

  // A missing row gives "(none)", so it cannot be mistaken for a row with an empty value.
  std::string RowValue(const forms::MemoryFormView& view, const std::string& label) {
    for (const auto& row : view.Rows("DetailLview")) {
      if (row.caption == label) return row.sub_items.at(0);
    }
    return "(none)";
  }
};

// Certificate versions count from zero, so the stored 2 is shown as V3. The serial number is
// grouped by two bytes, and its fifth byte stands alone at the end.
TEST_F(CertViewTest, ViewShowsTheLoginCertificatesFields) {
  base::TCertViewFrm form(view_, 0, true);
  form.InitForm();
  // A refused InitForm sets a modal result and leaves no rows, so this is checked first and prints
  // the box that explains it.
  ASSERT_EQ(form.ModalResult(), forms::kModalNone) << (Boxes().empty() ? "" : Boxes()[0]);
  const auto rows = view_.Rows("DetailLview");
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0].caption, "BAS0025");
  EXPECT_EQ(RowValue(view_, "BAS0025"), "V3");
  EXPECT_EQ(RowValue(view_, "BAS0026"), "0123 4567 89");
  EXPECT_EQ(RowValue(view_, "BAS0027"), "Root,Bank");
  EXPECT_EQ(RowValue(view_, "BAS0028"), "EXT-1");
  EXPECT_EQ(RowValue(view_, "BAS0029"), "2026-1-02 3:04:5");
  EXPECT_EQ(RowValue(view_, "BAS0031"), "Amy,Ops,Acme,SZ,GD,CN");
  EXPECT_EQ(RowValue(view_, "BAS0032"), "RSA (2048 Bits)");
  EXPECT_EQ(view_.Items("NormalMo"),
            (std::vector<std::string>{"BAS0019\r\n", " ----------------------------------",
                                      "BAS0020Amy\r\n", "BAS0021Root\r\n",
                                      "BAS0022"
                                      "2026-1-02 3:04:5\r\n",
                                      "BAS0023"
                                      "2026-1-02 3:04:5\r\n",
                                      "BAS0024"}));

  // The details list all six parts of the name, including the empty ones that the row leaves out.
  form.DetailLviewSelectItem("BAS0027", true);
  EXPECT_EQ(view_.Items("DetailMo"),
            (std::vector<std::string>{"CN = Root", "OU = ", "O = Bank", "L = ", "ST = ", "C = "}));
  form.DetailLviewSelectItem("BAS0032", true);
  EXPECT_EQ(view_.Items("DetailMo"), std::vector<std::string>{"3082 010A"});
  // Deselecting must empty the details, or they would belong to no row.
  form.DetailLviewSelectItem("BAS0032", false);
  EXPECT_TRUE(view_.Items("DetailMo").empty());

  // A second build keeps eight rows.
  form.BuildCertView();
  // BuildCertView has to clear the list first. Otherwise the second build would leave sixteen
  // rows.
  EXPECT_EQ(view_.Rows("DetailLview").size(), 8u);
  EXPECT_TRUE(view_.Visible("RenewBtn"));
}

// The key's name comes from its leading bytes: 30 82 means 2048 bits, 30 81 means 1024, any other
// second byte tried after 30 gives an empty name, and 04 means SM2. Other or empty input reads as
// unknown. A bank extension that is not longer than its six-byte header has no value.
TEST_F(CertViewTest, FieldFormats) {
  EXPECT_EQ(base::GroupedHex(std::string("\x01\x23\x45\x67", 4)), "0123 4567");
  EXPECT_EQ(base::GroupedHex(""), "");
  const std::string unknown = Cp936(u8"未知");
  const std::pair<std::string, std::string> keys[] = {
      {std::string("\x30\x82", 2), "RSA (2048 Bits)"},
      {std::string("\x30\x81", 2), "RSA (1024 Bits)"},
      {std::string("\x30\x01", 2), ""},
      {std::string("\x04\x01", 2), "SM2"},
      {std::string("\x05", 1), unknown},
      {"", unknown}};
  for (const auto& [key, name] : keys) EXPECT_EQ(base::KeyAlgorithmName(key), name);
  EXPECT_EQ(base::BankExtensionValue("ABCDEF"), "");
  EXPECT_EQ(base::BankExtensionValue(Base64::Encode("HEADERvalue")), "value");
  EXPECT_EQ(base::BankExtensionValue(Base64::Encode("HEADE")), "");

  // The version may also come with a hexadecimal prefix, and 0x2 still reads as V3.
  Key().fields["version/"] = "0x2";
  User().SetICNo("KEY0001");
  // With false as the last argument the renewal and status buttons are hidden, while the key PIN
  // button stays.
  base::TCertViewFrm form(view_, 0, false);
  form.InitForm();
  EXPECT_EQ(view_.Rows("DetailLview").at(0).sub_items.at(0), "V3");
  EXPECT_FALSE(view_.Visible("RenewBtn"));
  EXPECT_FALSE(view_.Visible("StatusBtn"));
  EXPECT_TRUE(view_.Visible("btnCertMgr"));
}

TEST_F(CertViewTest, AnotherKeyOrNoVersionClosesTheView) {
  User().SetICNo("KEY0001");
  User().SetCert("LOGIN-CERT");
  Key().number = "";
  base::TCertViewFrm other(view_, 0, true);
  other.InitForm();
  EXPECT_EQ(other.ModalResult(), forms::kModalCancel);
  EXPECT_EQ(Boxes().back(), "BAS0017 BAS0017");
  EXPECT_TRUE(view_.Rows("DetailLview").empty());

  // The number is put right first, so that the empty version is the only reason left for the
  // refusal.
  Key().number = "KEY0001";
  Key().fields["version/"] = "";
  forms::MemoryFormView view;
  base::TCertViewFrm unversioned(view, 0, true);
  unversioned.InitForm();
  EXPECT_EQ(unversioned.ModalResult(), forms::kModalCancel);
  EXPECT_EQ(Boxes().back(), "BAS0018 BAS0018");
}

// The runner compares the key's number before it opens the dialog. The one scripted answer serves
// the first run, and the second ends with Cancel without asking for another.
TEST_F(CertViewTest, ViewRunsAfterTheKeyCheck) {
  dialogs_->AccountAnswers().push_back(true);
  EXPECT_EQ(base::RunCertViewDialog(0), forms::kModalOk);
  EXPECT_EQ(dialogs_->accountDialogs(),
            std::vector<platform::AccountDialog>{platform::AccountDialog::kCertificateView});
  Key().number = "KEY0009";
  EXPECT_EQ(base::RunCertViewDialog(0), forms::kModalCancel);
  EXPECT_EQ(dialogs_->accountDialogs().size(), 1u) << "another key: the view is not shown";
  EXPECT_EQ(Boxes().back(), "BAS0017 BAS0017");
}

// The key PIN change of the view's button: the user's own cancel is no error; a refusal's text
// (already in the installation's language) is shown once.
TEST_F(CertViewTest, TheKeyPinChangeCancelledShowsNothing) {
  base::TCertViewFrm form(view_, 0, true);
  form.InitForm();
  ClearBoxes();
  User().SetCertLogin(true);
  // A false answer plays the user's cancel.
  dialogs_->AccountAnswers().push_back(false);
  form.btnCertMgrClick();
  EXPECT_EQ(dialogs_->accountDialogs().back(), platform::AccountDialog::kModifyKeyPin);
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();

  // Without a certificate login the PIN change is refused. Comparing with a text localized once
  // shows that the message is not converted again on its way to the box.
  User().SetCertLogin(false);
  form.btnCertMgrClick();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], LocalizeMessage("BAS0007", false));
}

class RenewalTest : public CertViewTest {
 protected:
  void SetUp() override {
    CertViewTest::SetUp();
    // The form is built together with the fixture, before SetUp runs, so InitForm must wait until
    // the base class has filled the key.
    form_.InitForm();
    ClearBoxes();
  }
  base::TCertViewFrm form_{view_, 0, true};
};

// The state must match exactly: the small-letter spelling of FRMINIHLD is as unknown as an empty
// reply.
TEST_F(RenewalTest, StatusQueryTellsTheStateInWords) {
  const std::pair<const char*, std::u8string_view> states[] = {
      {"FRMINIDNL", u8"签发已下载"},   {"FRMINIFIN", u8"证书等待下载"},
      {"FRMUPTFIN", u8"证书等待下载"}, {"FRMINIHLD", u8"证书已冻结"},
      {"", u8"未知证书状态"},          {"frminihld", u8"未知证书状态"}};
  for (const auto& [code, text] : states) {
    ClearBoxes();
    com_.On("NeedRenewCert").Reply(code);
    form_.StatusBtnClick();
    ASSERT_EQ(ui_->MessageBoxes().size(), 1u) << code;
    EXPECT_EQ(ui_->MessageBoxes()[0].text, Cp936(text)) << code;
    EXPECT_EQ(ui_->MessageBoxes()[0].caption, Cp936(u8"当前状态"));
    EXPECT_EQ(view_.status(), "");
  }
  // Six states, six queries: each one opens its own route and closes it again.
  EXPECT_EQ(engine_->Count("CreateCommRoute"), 6);
  EXPECT_EQ(engine_->Count("CloseCommRoute"), 6);
}

// The state is asked only after the user has agreed to BAS0033, so that question comes before each
// refusal. An empty state is refused like FRMINIHLD.
TEST_F(RenewalTest, RenewalIsRefusedByTheState) {
  const std::pair<const char*, const char*> states[] = {
      {"FRMINIUPT", "BAS0083"}, {"FRMINIFIN", "BAS0084"}, {"FRMUPTFIN", "BAS0084"},
      {"FRMINIDSY", "BAS0085"}, {"FRMINIREQ", "BAS0086"}, {"FRMINIAPR", "BAS0087"},
      {"FRMINIHLD", "BAS0088"}, {"", "BAS0088"}};
  for (const auto& [code, refusal] : states) {
    ClearBoxes();
    ui_->QueueMessageBoxAnswer(platform::MessageBoxButton::kOk);
    com_.On("NeedRenewCert").Reply(code);
    form_.RenewBtnClick();
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"BAS0033", refusal})) << code;
  }
  EXPECT_TRUE(com_.Requests("RenewCert").empty());
  // The route must be closed on the refusal path too, once for each of the eight states.
  EXPECT_EQ(engine_->Count("CloseCommRoute"), 8);
}

// The key is compared before the question is asked, and the question comes before any traffic. A
// wrong key therefore shows only BAS0017, and Cancel opens no route.
TEST_F(RenewalTest, RenewalStopsAtTheKeyAndTheQuestion) {
  Key().number = "KEY0002";
  form_.RenewBtnClick();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"BAS0017"});
  Key().number = "KEY0001";
  ClearBoxes();
  ui_->QueueMessageBoxAnswer(platform::MessageBoxButton::kCancel);
  form_.RenewBtnClick();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"BAS0033"});
  EXPECT_EQ(engine_->Count("CreateCommRoute"), 0);
  EXPECT_TRUE(com_.Requests("NeedRenewCert").empty());
}

// The steps are the first question, the state, the bank's certificate, the second question
// BAS0042, the key's request and the sending. Each run below gets further than the one before it.
TEST_F(RenewalTest, RenewalSendsTheKeysRequestWhenTheBankHasTheLoginCertificate) {
  const auto renew = [this](const char* hostCertificate) {
    ClearBoxes();
    // One OK for each of the two questions.
    ui_->QueueMessageBoxAnswer(platform::MessageBoxButton::kOk);
    ui_->QueueMessageBoxAnswer(platform::MessageBoxButton::kOk);
    com_.On("NeedRenewCert").Reply("FRMUPTDNL");
    com_.On("GetDoubleCert").Parts({hostCertificate, "ENC", "KEY"});
    form_.RenewBtnClick();
  };
  // The first part of the bank's answer is not the login certificate, so renewal stops before the
  // second question.
  renew("OTHER-CERT");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"BAS0033", "BAS0091"}));

  // A key that returns an empty request ends the renewal with BAS0089, and nothing is sent.
  Key().renewRequest.clear();
  renew("LOGIN-CERT");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"BAS0033", "BAS0042", "BAS0089"}));
  EXPECT_TRUE(com_.Requests("RenewCert").empty());

  Key().renewRequest = "RENEWAL-REQUEST";
  com_.On("RenewCert").Fail("QVCM300 renewal refused");
  renew("LOGIN-CERT");
  EXPECT_EQ(Boxes().back(), "QVCM300 renewal refused");

  com_.On("RenewCert").Reply("");
  // An empty reply without an error counts as success.
  renew("LOGIN-CERT");
  EXPECT_EQ(Boxes().back(), "BAS0045");
  const auto sent = com_.Requests("RenewCert");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].key, "KEY0001");
  EXPECT_EQ(sent[1].text, "RENEWAL-REQUEST");
  EXPECT_EQ(sent[1].data, "LOGIN-CERT");
  // Three runs reached the key: the empty request, the refused one and the accepted one. Each must
  // be freed whatever came of it; the run with the other certificate never built one.
  EXPECT_EQ(Key().freedRequests, 3) << "every request built is handed back";
  EXPECT_EQ(view_.status(), "");
  EXPECT_EQ(engine_->Count("CreateCommRoute"), engine_->Count("CloseCommRoute"));
}

// The settings' server list may name a server the bank has left (or none before the first
// login): each bank operation takes the bank's current list before it opens its route.
TEST_F(RenewalTest, EachBankOperationTakesTheCurrentServerListFirst) {
  // True only if the list download is the call directly before the first occurrence of the step.
  // The two bounds cover a step that never ran and one with no call before it. As only the first
  // occurrence is looked at, the record is cleared between operations.
  const auto listThen = [this](const std::string& step) {
    const auto& calls = engine_->calls;
    const auto at = std::find(calls.begin(), calls.end(), step);
    return at != calls.begin() && at != calls.end() && *(at - 1) == "DownloadHostList";
  };
  com_.On("NeedRenewCert").Reply("FRMINIHLD");
  form_.StatusBtnClick();
  EXPECT_TRUE(listThen("CreateCommRoute")) << ::testing::PrintToString(engine_->calls);
  engine_->calls.clear();
  ui_->QueueMessageBoxAnswer(platform::MessageBoxButton::kOk);
  form_.RenewBtnClick();
  EXPECT_TRUE(listThen("CreateCommRoute")) << ::testing::PrintToString(engine_->calls);
  engine_->calls.clear();
  form_.DownloadBtnClick();
  // The download is recognised by UpdateDoubleCert, not by an opened route.
  EXPECT_TRUE(listThen("UpdateDoubleCert")) << ::testing::PrintToString(engine_->calls);
}

// On a BIG5 system the renewal's questions read as their messages: each text is put into the
// installation's language once (a second time turns its BIG5 characters into others).
TEST_F(RenewalTest, TheRenewalQuestionsReadRightOnABig5System) {
  // This layer reports code page 950 and replaces the fixture's layer for the rest of the test.
  auto big5 = std::make_shared<FakeLanguageLayer>(950);
  big5->AddMessage("BAS0033", platform::Cp950(u8"確定要更新證書嗎？"));
  big5->AddMessage("BAS0042", platform::Cp950(u8"確定要提交證書更新申請嗎？"));
  ScopedLanguageLayer traditional(big5);
  ui_->QueueMessageBoxAnswer(platform::MessageBoxButton::kOk);
  ui_->QueueMessageBoxAnswer(platform::MessageBoxButton::kOk);
  com_.On("NeedRenewCert").Reply("FRMINIDNL");
  com_.On("GetDoubleCert").Parts({"LOGIN-CERT", "ENC", "KEY"});
  // An empty request ends the renewal right after the second question, which is as far as this
  // test needs to go. A further box may follow, so only the first two are compared.
  Key().renewRequest.clear();
  form_.RenewBtnClick();
  ASSERT_GE(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0], platform::Cp950(u8"確定要更新證書嗎？"));
  EXPECT_EQ(Boxes()[1], platform::Cp950(u8"確定要提交證書更新申請嗎？"));
}

// The key's name is changed before the first click, so a rebuild after the failed download would
// show it at once. The comma in "Amy," matters, because "Amy" alone would also match the renewed
// name.
TEST_F(RenewalTest, DownloadRebuildsTheViewOnlyAfterTheKeyWasWritten) {
  engine_->registered = false;
  Key().fields["subject/CN"] = "Amy Renewed";
  form_.DownloadBtnClick();
  EXPECT_EQ(RowValue(view_, "BAS0031").rfind("Amy,", 0), 0u);
  EXPECT_EQ(view_.status(), "");
  engine_->registered = true;
  form_.DownloadBtnClick();
  EXPECT_EQ(RowValue(view_, "BAS0031").rfind("Amy Renewed,", 0), 0u);
  EXPECT_EQ(view_.status_history().front(), "BAS0046");
}

}  // namespace
}  // namespace dialogs_test
