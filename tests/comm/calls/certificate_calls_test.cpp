// The certificate calls against the simulated host's transactions 2015 to 2019, with a key played
// by the test: the signed log-in and binding, the renewal written to the key (and refused with
// lengths beyond their fields), the renewal and its status, and the certificate downloads.
#include "comm/calls/certificate_calls.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "comm/language/language_converter.h"
#include "comm/state/com_messages.h"
#include "connected_state.h"
#include "fake_crypto.h"
#include "hostsim/transactions/certificate_transactions.h"
#include "installation/built_paths.h"
#include "qvplatform/code_page.h"
#include "qvplatform/literal_text.h"
#include "qvplatform/text_convert.h"
#include "support/thrown_text.h"

namespace {

using namespace qvcom;
using calls_test::Key;

// Drives the certificate calls over a real loopback connection and checks both ends. A test
// scripts the host's reply for a transaction code, makes the call on the connected state, then
// compares the returned or thrown text, the request the host recorded and what the fake key signed
// or had written. The key behind Key() is shared by the whole process, and installing FakeCrypto
// resets it. These definitions go to both host and client, so the two sides pack fields at the
// same offsets; SIGCET=4&8, for example, is eight characters from offset 4.
constexpr char kDefinitions[] =
    "[NTUSRLGNX]\r\nPkgLen=20\r\nUSRNAM=0&20\r\n"
    "[NTUSRLGNZ]\r\nPkgLen=26\r\nUSRNBR=0&26\r\n"
    "[NTSETRLTX]\r\nPkgLen=10\r\nCETNBR=0&10\r\n"
    "[NTSETRLTZ]\r\nPkgLen=10\r\nRLTSTS=0&10\r\n"
    "[CTFCEDNLZ1]\r\nPkgLen=36\r\nSIGCLN=0&4N\r\nSIGCET=4&8\r\nENCCLN=12&4N\r\nENCCET=16&8\r\n"
    "ENCKLN=24&4N\r\nENCKEY=28&8\r\n"
    "[CTFCESTSZ1]\r\nPkgLen=4\r\nCETSTS=0&4\r\n";

// The three contents always fill their eight-character fields, while the stated lengths vary. A
// test can thus tell a cut at the stated length from a copy of the whole field.
hostsim::FixedWidthSections Certificates(const std::string& signingLength,
                                         const std::string& keyLength = "2") {
  return {{"CTFCEDNLZ1",
           {{{"SIGCLN", signingLength},
             {"SIGCET", "abcdefgh"},
             {"ENCCLN", "8"},
             {"ENCCET", "ENCRYPTS"},
             {"ENCKLN", keyLength},
             {"ENCKEY", "k1k2k3k4"}}}}};
}

class CertificateCallsTest : public ::testing::Test {
 protected:
  // The host's transactions and definitions are in place before the client connects. FakeCrypto
  // also clears whatever an earlier test left in Key().
  void SetUp() override {
    hostsim::RegisterCertificateTransactions(Host());
    hostsim::SetFixedWidthDefinitions(Host(), kDefinitions, "");
    connection_.Connect(kDefinitions).crypto = calls_test::FakeCrypto({.keyType = 3});
  }

  hostsim::HostSim& Host() { return connection_.Host(); }
  ThreadGlobalData& State() { return connection_.State(); }
  // Needs at least one recorded request, since back() on an empty list is undefined.
  hostsim::CertificateRequest Last() { return hostsim::CertificateRequests(Host()).back(); }
  // A scripted reply stays in force for later calls with the same code until it is replaced.
  void Script(int code, hostsim::CertificateReply reply) {
    hostsim::ScriptCertificateReply(Host(), code, std::move(reply));
  }

  calls_test::ConnectedState connection_;
};

TEST_F(CertificateCallsTest, LoginSignsThePackedRequestAndTakesTheUserNumber) {
  Script(2015, {.package = {{{"NTUSRLGNZ", {{{"USRNBR", "8800"}}}}}}});
  // The explicit length keeps the zero byte inside the data; a plain literal would stop at "d".
  const std::string reply =
      CertLogin(State(), "li", std::string("d\0t", 3), "[NTUSRLGNX]\r\nUSRNAM=li ;\r\n");
  EXPECT_NE(reply.find("[NTUSRLGNZ]\r\nUSRNBR=8800 ;"), std::string::npos);
  EXPECT_EQ(State().user_number, "8800");
  EXPECT_TRUE(State().certificate_login);

  const hostsim::CertificateRequest request = Last();
  EXPECT_TRUE(request.complete);
  EXPECT_EQ(request.interfaceName, "NTUSRLGN");
  EXPECT_EQ(request.name, "li");
  EXPECT_EQ(request.record.sections.at("NTUSRLGNX")[0].at("USRNAM"), "li");
  EXPECT_EQ(request.data, std::string("d\0t", 3));
  // Fatal on purpose, because the lines below index the first signed text.
  ASSERT_EQ(Key().signedTexts.size(), 1u);
  EXPECT_EQ(request.envelope, "SIG:" + Key().signedTexts[0]);
  // The signed text ends with the eight-character time stamp that also travels in the request, so
  // the two must be the same value.
  EXPECT_EQ(Key().signedTexts[0].substr(Key().signedTexts[0].size() - 8), request.timeStamp);
}

TEST_F(CertificateCallsTest, RenewedSingleCertificateIsWrittenAndAFailedWriteReported) {
  // Return code 1 means the host sent a new certificate. CertLogin writes it to the key and then
  // still throws, so even a successful renewal reaches the caller as an exception.
  Script(2015, {.returnCode = 1, .bytes = "NEWCERT"});
  EXPECT_EQ(comm_test::ThrownText([&] { CertLogin(State(), "li", "", ""); }),
            ComMessage(kCertRenewedId));
  EXPECT_EQ(Key().written, std::vector<std::string>{"NEWCERT"});

  // Installing a new fake empties the written list. With writes off, FakeWriteCert records the
  // bytes but returns 0, which must turn into the write error.
  State().crypto = calls_test::FakeCrypto({.keyType = 3, .writes = false});
  EXPECT_EQ(comm_test::ThrownText([&] { CertLogin(State(), "li", "", ""); }),
            ComMessage(kWriteKeyFailedId));
}

TEST_F(CertificateCallsTest, RenewedDoubleCertificatesTakeTheirStatedLengths) {
  State().crypto = calls_test::FakeCrypto({.keyType = 3, .doubleCert = true});
  Script(2015, {.returnCode = 1, .package = Certificates("3")});
  EXPECT_EQ(comm_test::ThrownText([&] { CertLogin(State(), "li", "", ""); }),
            ComMessage(kDoubleCertRenewedId));
  // Stated lengths 3, 8 and 2 cut "abcdefgh" to "abc", keep "ENCRYPTS" whole and cut "k1k2k3k4" to
  // "k1".
  EXPECT_EQ(Key().written, (std::vector<std::string>{"abc", "ENCRYPTS", "k1"}));

  // One value is negative and the other is one past the eight-character field. Both must be caught
  // before the key is touched.
  for (const char* bad : {"-1", "9"}) {
    // Without this reset, the three parts written above would still be in the list and the
    // emptiness check would fail.
    State().crypto = calls_test::FakeCrypto({.keyType = 3, .doubleCert = true});
    Script(2015, {.returnCode = 1, .package = Certificates(bad)});
    EXPECT_EQ(comm_test::ThrownText([&] { CertLogin(State(), "li", "", ""); }),
              ComMessage(kCertLoginInvalidReplyId))
        << bad;
    EXPECT_TRUE(Key().written.empty()) << bad;
  }
}

TEST_F(CertificateCallsTest, RefusedLoginWritesNothing) {
  Script(2015, {.returnCode = -1, .message = "bad certificate"});
  EXPECT_EQ(comm_test::ThrownText([&] { CertLogin(State(), "li", "", ""); }), "bad certificate");
  EXPECT_TRUE(Key().written.empty());
}

TEST_F(CertificateCallsTest, RelationSendsItsOwnInterfaceAndKeepsTheLoginState) {
  // Starts from false so that a binding which switched the flag on, as CertLogin does, would be
  // noticed.
  State().certificate_login = false;
  Script(2016, {.package = {{{"NTSETRLTZ", {{{"RLTSTS", "OK"}}}}}}});
  const std::string reply =
      SetCertRelation(State(), "li", "data", "[NTSETRLTX]\r\nCETNBR=77 ;\r\n");
  EXPECT_NE(reply.find("RLTSTS=OK ;"), std::string::npos);
  EXPECT_EQ(Last().interfaceName, "NTSETRLT");
  EXPECT_EQ(Last().record.sections.at("NTSETRLTX")[0].at("CETNBR"), "77");
  EXPECT_FALSE(State().certificate_login);
  // Here return code 1 is a plain refusal, unlike in CertLogin, where it announces a renewed
  // certificate.
  Script(2016, {.returnCode = 1, .message = "not bound"});
  EXPECT_EQ(comm_test::ThrownText([&] { SetCertRelation(State(), "li", "", ""); }), "not bound");
}

TEST_F(CertificateCallsTest, RenewalNeedsACertificateLogin) {
  State().certificate_login = false;
  EXPECT_EQ(comm_test::ThrownText([&] { RenewCert(State(), "li", "", "REQ"); }),
            ComMessage(kNotCertificateLoginId));
  EXPECT_EQ(comm_test::ThrownText([&] { NeedRenewCert(State(), "li"); }),
            ComMessage(kNotCertificateLoginId));
  // Both refusals are made locally; neither transaction reaches the host.
  EXPECT_EQ(Host().Requests(2017) + Host().Requests(2019), 0);

  State().certificate_login = true;
  Script(2017, {});
  RenewCert(State(), "li", "DATA", std::string("R\0Q", 3));
  const hostsim::CertificateRequest request = Last();
  EXPECT_TRUE(request.complete);
  EXPECT_EQ(request.renewal, std::string("R\0Q", 3));
  EXPECT_EQ(request.data, "DATA");
  // The signature covers the renewal request followed by the time stamp; DATA is sent but not
  // signed.
  EXPECT_EQ(request.envelope, "SIG:" + std::string("R\0Q", 3) + request.timeStamp);
  EXPECT_EQ(Key().renewalMarks, 1);

  Script(2017, {.returnCode = 1, .message = "CAB4006 renewal refused"});
  EXPECT_EQ(comm_test::ThrownText([&] { RenewCert(State(), "li", "", "REQ"); }),
            "CAB4006 renewal refused");
  // The count stays at the 1 left by the successful renewal, so a refused one must not mark the
  // key.
  EXPECT_EQ(Key().renewalMarks, 1);
}

TEST_F(CertificateCallsTest, RenewalStatusSendsTheNameAlone) {
  State().certificate_login = true;
  Script(2019, {.package = {{{"CTFCESTSZ1", {{{"CETSTS", "DUE"}}}}}}});
  // The call returns the bare field value, not the section stream that CertLogin returns.
  EXPECT_EQ(NeedRenewCert(State(), "li"), "DUE");
  EXPECT_TRUE(Last().complete);
  EXPECT_EQ(Last().name, "li");
}

TEST_F(CertificateCallsTest, DownloadsTakeTheCertificateOrTheStatedParts) {
  // The zero byte inside shows that the certificate is carried by length and not as a C string.
  Script(2018, {.bytes = std::string("C\0RT", 4)});
  EXPECT_EQ(GetCert(State(), "li"), std::string("C\0RT", 4));

  Script(2018, {.package = Certificates("3", "4")});
  const DoubleCert cert = GetDoubleCert(State(), "li");
  EXPECT_EQ(cert.signing, "abc");
  EXPECT_EQ(cert.encryption, "ENCRYPTS");
  // The stated length 4 takes half of the eight-character key field.
  EXPECT_EQ(cert.key, "k1k2");

  Script(2018, {.package = Certificates("3", "-2")});
  EXPECT_EQ(comm_test::ThrownText([&] { GetDoubleCert(State(), "li"); }),
            ComMessage(kGetCertInvalidReplyId));
}

// The host's refusal is GBK: a Traditional Chinese user on a BIG5 system reads every member's in
// traditional characters in BIG5, as the other host texts.
TEST_F(CertificateCallsTest, RefusalsReadInTheUsersLanguageAndCodePage) {
  struct NoFiles : EncryptedFiles {
    std::optional<std::string> Load(const std::string&) const override { return std::nullopt; }
  };
  // The process id keeps test processes running at the same time out of each other's folder.
  const std::filesystem::path install =
      std::filesystem::temp_directory_path() / ("qvcom-refusals-" + std::to_string(getpid()));
  std::filesystem::create_directories(install / "SysData");
  for (const char* table : {"Big5ToGB.dat", "GBToBig5.dat"}) {
    std::filesystem::copy_file(std::string(QV_SYSDATA_DIR) + "/" + table,
                               install / "SysData" / table,
                               std::filesystem::copy_options::overwrite_existing);
  }
  // The converter has to read its tables while it is being built, because the folder is removed on
  // the next line.
  State().converter = std::make_shared<LanguageConverter>(
      std::make_shared<NoFiles>(), install.string() + "/", "Traditional Chinese");
  std::filesystem::remove_all(install);
  platform::ScopedTextSettings big5({.ansi_code_page = platform::kCodePageBig5,
                                     .system_language_id = platform::kLangIdChineseTraditional});
  const std::string host = platform::Cp936(u8"NCB0001: 登录名或密码错误");
  const std::string shown = platform::Cp950(u8"NCB0001: 登錄名或密碼錯誤");
  // Without this, RenewCert and NeedRenewCert would stop at their local check and never receive
  // the host's refusal.
  State().certificate_login = true;
  const std::pair<int, std::function<void()>> members[] = {
      {2015, [&] { CertLogin(State(), "li", "", ""); }},
      {2016, [&] { SetCertRelation(State(), "li", "", ""); }},
      {2017, [&] { RenewCert(State(), "li", "", "REQ"); }},
      {2018, [&] { GetDoubleCert(State(), "li"); }},
      {2019, [&] { NeedRenewCert(State(), "li"); }},
  };
  for (const auto& [code, call] : members) {
    Script(code, {.returnCode = -1, .message = host});
    EXPECT_EQ(comm_test::ThrownText(call), shown) << code;
  }
}

TEST(CertificateCallsWithoutChannelTest, LoginTurnsOnBeforeTheChannelIsMissed) {
  ThreadGlobalData state;
  // The flag is set before the channel is looked at and stays set when the call fails. Moving that
  // assignment behind the channel check would change what the caller sees.
  EXPECT_EQ(comm_test::ThrownText([&] { CertLogin(state, "li", "", ""); }),
            NoChannelText(kNoChannelCertLoginId));
  EXPECT_TRUE(state.certificate_login);
  EXPECT_EQ(comm_test::ThrownText([&] { GetCert(state, "li"); }),
            NoChannelText(kNoChannelGetCertId));
}

}  // namespace
