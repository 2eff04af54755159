// The bank's certificate login (2015) and key association (2016) as a client sends them: the
// package packed by the host's definitions, signed with the key of the certificate that goes
// with it (the test PKI's user key, as the run command installs it), through a secure channel.
// And the table of the bank's refusals in the three languages.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <filesystem>
#include <map>
#include <string>
#include <tuple>

#include "comm/codec/host_pkg_reader.h"
#include "comm/codec/host_pkg_writer.h"
#include "comm/records/host_pkg_opr.h"
#include "comm/records/reply_to_text.h"
#include "framework/config/t_ini.h"
#include "hostsim/keys/host_pki.h"
#include "hostsim/tests/host_test_client.h"
#include "hostsim/transactions/bank_refusals.h"
#include "hostsim/transactions/certificate_transactions.h"
#include "hostsim/transactions/login_transactions.h"
#include "hostsim/transactions/transaction_families.h"
#include "qvplatform/text_convert.h"

namespace {

using hostsim::BankLanguage;
using hostsim::BankRefusal;

// A key store of the test PKI: its certificate and its private key under the PIN of pinFile.
struct PkiKey {
  std::string certificate;
  hostsim::PkeyPtr key;
};

PkiKey ReadKey(const std::string& store, const std::string& pinFile) {
  const std::string folder = hostsim::DefaultPkiFolder();
  return {hostsim::ReadPkiFile(folder, store + "/certificate.der"),
          hostsim::ReadPkiKey(folder, store, pinFile)};
}

std::string Sign(EVP_PKEY* key, const std::string& data) {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  size_t size = 0;
  std::string signature;
  if (EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, key) == 1 &&
      EVP_DigestSign(context, nullptr, &size, reinterpret_cast<const unsigned char*>(data.data()),
                     data.size()) == 1) {
    signature.resize(size);
    EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &size,
                   reinterpret_cast<const unsigned char*>(data.data()), data.size());
    signature.resize(size);
  }
  EVP_MD_CTX_free(context);
  return signature;
}

// The host's answer: its return code, its message, and the reply package as record text.
struct Answer {
  int returnCode = 0;
  std::string message;
  std::string reply;

  // Whether a record of the reply's section holds the field with the value.
  bool Holds(const std::string& section, const std::string& field, const std::string& value) const {
    const size_t start = reply.find("[" + section + "]\r\n");
    if (start == std::string::npos) return false;
    const size_t end = reply.find("\r\n[", start + 1);
    const std::string records = reply.substr(start, end == std::string::npos ? end : end - start);
    return records.find("\n" + field + "=" + value + " ;") != std::string::npos ||
           records.find(" ;" + field + "=" + value + " ;") != std::string::npos;
  }
};

class CertificateLoginTest : public hostsim_test::HostTestClient {
 protected:
  void SetUp() override {
    hostsim::RegisterStandardTransactions(host_);
    HostTestClient::SetUp();
    const auto files = hostsim::FixedWidthDefinitions(host_);
    TIni joined;
    joined.LoadFromStream(files.flddef + "\r\n" + files.svrflddef);
    definitions_ = std::make_unique<qvcom::IniFieldDefinitionTable>(joined);
    channel_ = Connect();
    user_ = ReadKey("user", "user_pin");
  }

  // A signed request of the key number, its package's section holding the login name and the
  // password as the host receives it; signed by signer with the certificate sent beside it.
  Answer Send(int code, const std::string& interfaceName, const std::string& section,
              const hostsim::TestUser& user, const std::string& password, EVP_PKEY* signer,
              const std::string& certificate) {
    qvcom::CHostPkgOpr package({interfaceName, "", "20261217090000", "QvSdk", "5.0"},
                               *definitions_);
    package.AddFromText(
        "[" + section + "]\r\nLGNNAM=" + user.loginName + " ;LGNPWD=" + password + " ;\r\n", false,
        false);
    const std::string packed = package.Build();
    const std::string timeStamp("\0\0\x01\x93\x2a\x5c\x10\x00", 8);
    const std::string signature = Sign(signer, packed + timeStamp);
    qvcom::CHostPkgWriter request;
    request.PutInt16(code);
    request.PutString(interfaceName, false);
    request.PutString(hostsim::kTestPkiKeyNumber, false);
    request.PutString(packed, false);
    request.PutBytes(timeStamp);
    request.PutInt32(static_cast<int>(signature.size()));
    request.PutBytes(signature);
    request.PutInt32(static_cast<int>(certificate.size()));
    request.PutBytes(certificate);
    qvcom::CHostPkgReader reply(channel_->Send(request.Finish()));
    EXPECT_TRUE(reply.Check());
    Answer answer;
    answer.returnCode = reply.GetReturnCode();
    answer.message = reply.GetErrorText();
    if (answer.returnCode == 0) {
      answer.reply = qvcom::ReplyToText(reply.GetString(false), *definitions_, false);
    }
    return answer;
  }

  Answer Login(const hostsim::TestUser& user) {
    return Send(2015, "NTUSRLGN", "NTUSRLGNX", user, user.password, user_.key.get(),
                user_.certificate);
  }
  Answer Associate(const hostsim::TestUser& user) {
    return Send(2016, "NTSETRLT", "NTSETRLTX", user, user.password, user_.key.get(),
                user_.certificate);
  }

  static const hostsim::TestUser& User(const std::string& name) {
    const hostsim::TestUser* user = hostsim::FindUser(name);
    EXPECT_NE(user, nullptr) << name;
    return *user;
  }

  std::unique_ptr<qvcom::IniFieldDefinitionTable> definitions_;
  std::unique_ptr<qvcom::CHostChannel> channel_;
  PkiKey user_;
};

TEST_F(CertificateLoginTest, TheTestKeysUserLogsIn) {
  const hostsim::TestUser& user = User("hskey01");
  EXPECT_EQ(user.keyNumber, hostsim::kTestPkiKeyNumber);
  const Answer answer = Login(user);
  ASSERT_EQ(answer.returnCode, 0) << answer.message;
  EXPECT_TRUE(answer.Holds("NTUSRLGNZ", "LGNNAM", "hskey01")) << answer.reply;
  EXPECT_TRUE(answer.Holds("NTUSRLGNZ", "USRNBR", user.userNumber)) << answer.reply;
  EXPECT_TRUE(answer.Holds("NTUSRLGNZ", "CORNAM", user.companyName)) << answer.reply;
  EXPECT_NE(answer.reply.find("[NTUSRAUTY]"), std::string::npos) << answer.reply;
  const auto requests = hostsim::CertificateRequests(host_);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].complete);
  EXPECT_EQ(requests[0].data, user_.certificate);
}

// A user whose company must approve the tie of a key: the login is refused NCB3101, the
// association answers "A" with the user's names and ties nothing, so the next login is refused
// the same. A user who may tie keys: the association ("F") ties it, and the login goes through.
TEST_F(CertificateLoginTest, AKeyNotTiedIsAssociatedOrAwaitsTheApproval) {
  const hostsim::TestUser& waiting = User("hsnewkey");
  Answer answer = Login(waiting);
  EXPECT_EQ(answer.returnCode, -1);
  EXPECT_EQ(answer.message,
            hostsim::HostRefusal(BankLanguage::kSimplifiedChinese, BankRefusal::kKeyNotTied));
  answer = Associate(waiting);
  ASSERT_EQ(answer.returnCode, 0) << answer.message;
  EXPECT_TRUE(answer.Holds("NTSETRLTZ", "AUTSTS", "A")) << answer.reply;
  EXPECT_TRUE(answer.Holds("NTSETRLTZ", "LGNNAM", waiting.loginName)) << answer.reply;
  EXPECT_TRUE(answer.Holds("NTSETRLTZ", "USRNAM", waiting.userName)) << answer.reply;
  EXPECT_NE(Login(waiting).message.find("NCB3101"), std::string::npos);

  const hostsim::TestUser& free = hostsim::TestUsers().front();
  EXPECT_NE(Login(free).message.find("NCB3101"), std::string::npos);
  answer = Associate(free);
  ASSERT_EQ(answer.returnCode, 0) << answer.message;
  EXPECT_TRUE(answer.Holds("NTSETRLTZ", "AUTSTS", "F")) << answer.reply;
  answer = Login(free);
  ASSERT_EQ(answer.returnCode, 0) << answer.message;
  EXPECT_TRUE(answer.Holds("NTUSRLGNZ", "LGNNAM", free.loginName)) << answer.reply;
}

// Each refusal of a signed request, in the bank's language: a wrong password, a certificate that
// the bank's root did not issue (the host's handshake certificate is its hosts' authority's), a
// signature by another key than the certificate's.
TEST_F(CertificateLoginTest, SignedRequestsAreRefusedInTheBanksLanguage) {
  const hostsim::TestUser& user = User("hskey01");
  const PkiKey handshake = ReadKey("handshake", "pin");
  const PkiKey signing = ReadKey("signing", "pin");
  for (const BankLanguage language : {BankLanguage::kSimplifiedChinese,
                                      BankLanguage::kTraditionalChinese, BankLanguage::kEnglish}) {
    host_.WithState([language](hostsim::HostState& state) { state.language = language; });
    const std::tuple<int, std::string, EVP_PKEY*, std::string, BankRefusal> cases[] = {
        {2015, "Wrong#2026", user_.key.get(), user_.certificate, BankRefusal::kLoginRefused},
        {2016, "Wrong#2026", user_.key.get(), user_.certificate, BankRefusal::kLoginRefused},
        {2015, user.password, handshake.key.get(), handshake.certificate,
         BankRefusal::kNotIssuedByTheBank},
        {2015, user.password, signing.key.get(), user_.certificate, BankRefusal::kBadSignature},
        {2016, user.password, signing.key.get(), user_.certificate, BankRefusal::kBadSignature},
    };
    for (const auto& [code, password, signer, certificate, refusal] : cases) {
      SCOPED_TRACE(hostsim::RefusalUtf8(language, refusal) + " to " + std::to_string(code));
      const Answer answer =
          code == 2015 ? Send(code, "NTUSRLGN", "NTUSRLGNX", user, password, signer, certificate)
                       : Send(code, "NTSETRLT", "NTSETRLTX", user, password, signer, certificate);
      EXPECT_EQ(answer.returnCode, -1);
      EXPECT_EQ(answer.message, hostsim::HostRefusal(language, refusal));
    }
  }
  EXPECT_NE(Login(user).returnCode, -1) << "the right request still logs in";
}

// The bank's refusals: the code, a colon, one blank and the text in the language, its value
// filled in; in code page 936, the host's, in every language (a Traditional Chinese text too,
// which the client turns into its own code page), without a character lost.
TEST(BankRefusalsTest, EachLanguageHasItsTextInTheHostsCodePage) {
  struct Case {
    BankLanguage language;
    const char8_t* text;
  };
  const Case cases[] = {
      {BankLanguage::kSimplifiedChinese, u8"NCB0006: 银行没有密钥KEY9的证书"},
      {BankLanguage::kTraditionalChinese, u8"NCB0006: 銀行沒有密鑰KEY9的證書"},
      {BankLanguage::kEnglish, u8"NCB0006: The bank knows no certificate of the key KEY9"},
  };
  for (const Case& c : cases) {
    const std::string text = reinterpret_cast<const char*>(c.text);
    EXPECT_EQ(hostsim::RefusalUtf8(c.language, BankRefusal::kUnknownKey, "KEY9"), text);
    EXPECT_EQ(
        platform::ConvertText(hostsim::HostRefusal(c.language, BankRefusal::kUnknownKey, "KEY9"),
                              platform::kCodePageGbk, platform::kCodePageUtf8),
        text);
  }
  // The Traditional Chinese text is code page 936, not BIG5 (whose bytes 936 reads as others).
  EXPECT_EQ(hostsim::HostRefusal(BankLanguage::kTraditionalChinese, BankRefusal::kLoginRefused),
            platform::ConvertText(reinterpret_cast<const char*>(u8"NCB0001: 登錄名或密碼錯誤"),
                                  platform::kCodePageUtf8, platform::kCodePageGbk));
  // Every text of every language converts whole into the host's code page.
  for (int refusal = 0; refusal <= static_cast<int>(BankRefusal::kKeyNotTied); ++refusal) {
    for (const Case& c : cases) {
      const auto which = static_cast<BankRefusal>(refusal);
      platform::ConversionReport report;
      platform::ConvertText(hostsim::RefusalUtf8(c.language, which), platform::kCodePageUtf8,
                            platform::kCodePageGbk, {}, &report);
      EXPECT_FALSE(report.used_default_char) << hostsim::RefusalUtf8(c.language, which);
      EXPECT_EQ(
          hostsim::RefusalUtf8(c.language, which).rfind(hostsim::RefusalCode(which) + ": ", 0), 0u);
    }
  }
}

// The demo bank's language without --language: the installation's in the registry the run
// command sets up, named as the installer names it; Simplified Chinese without a known one.
TEST(BankRefusalsTest, TheInstallationsLanguageIsTheBanksByDefault) {
  const std::string folder = ::testing::TempDir() + "bank_language_registry";
  std::filesystem::remove_all(folder);
  platform::FileRegistry registry(folder);
  EXPECT_EQ(hostsim::InstallationLanguage(registry), BankLanguage::kSimplifiedChinese);
  const std::pair<const char*, BankLanguage> cases[] = {
      {"Traditional Chinese", BankLanguage::kTraditionalChinese},
      {"English", BankLanguage::kEnglish},
      {"Simplified Chinese", BankLanguage::kSimplifiedChinese},
      {"english", BankLanguage::kSimplifiedChinese},
  };
  for (const auto& [name, language] : cases) {
    ASSERT_EQ(registry.SetValue(platform::kHKeyLocalMachine, "SOFTWARE\\ZRT\\QvSdk\\Application",
                                platform::RegValue::Sz("Language", name)),
              platform::RegStatus::kOk);
    EXPECT_EQ(hostsim::InstallationLanguage(registry), language) << name;
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
