// TQVCom's certificate operations. One suite on both back ends (the QVCom double, and the built
// libQVCom.so against the simulated host, qvcom_back_end.h); the cases after it script what only
// the double can (a certificate log-in's reply, both certificates of a key, a renewal status)
// and run on the double alone.
#include <gtest/gtest.h>

#include <string>

#include "framework/bindings/t_qv_com.h"
#include "framework/config/t_ini_plus.h"
#include "framework/types/t_exception.h"
#include "qvcom_back_end_test.h"
#include "qvcom_test_environment.h"
#include "qvplatform/literal_text.h"

namespace {

using namespace std::string_literals;
namespace entry = qvtest::qvcom_entry;

// Passes certificates, certificate log-ins and renewal queries through TQVCom and checks that
// bytes, texts and refusals arrive unchanged. The parameterised cases run once per back end: an
// answer is set up through host(), the call goes through com(), and the result is compared. The
// later fixture scripts the double through com_ and calls its own TQVCom, so it can also read back
// the requests that the double recorded. An answer has to be in place before the call that
// consumes it.
class QvComCertificatesTest : public qvtest::QvComBackEndTest {};
INSTANTIATE_TEST_SUITE_P(BackEnds, QvComCertificatesTest, qvtest::kQvComBackEnds,
                         qvtest::BackEndName);

TEST_P(QvComCertificatesTest, CertificateKeepsZeroBytes) {
  // The s suffix keeps all three bytes; as a plain literal the text would end at the zero byte and
  // a cut certificate would go unnoticed.
  host().AnswerCertificate("CARD1", "\x30\0\x82"s);
  EXPECT_EQ(com().GetCert("CARD1"), "\x30\0\x82"s);
  EXPECT_EQ(host().OpenBuffers(), 0);
}

TEST_P(QvComCertificatesTest, CertLoginRefusesAValueHoldingTheSeparatorBeforeSending) {
  TIniPlus request;
  // The value holds " ;", which separates fields, so sent as it stands it would read as
  // LGNNAM=ALICE followed by a second field USRNBR=1.
  request.PutField("NTUSRLGNX", "LGNNAM", "ALICE ;USRNBR=1", 0);
  TIniPlus response;
  EXPECT_THROW(com().CertLogin("CARD1", "", request, response), TException);
  EXPECT_EQ(host().ExchangesSinceConnect(), 0);
}

TEST_P(QvComCertificatesTest, NeedRenewCertRaisesTheLibrarysRefusal) {
  const std::string notCertificate = host().WithoutCertificateLogin();
  try {
    com().NeedRenewCert("KEY7");
    FAIL() << "no exception";
  } catch (const TException& e) {
    EXPECT_EQ(e.GetMessage(), notCertificate);
  }
}

// ---- The double alone ----

class QvComCertificatesOnTheDoubleTest : public qvtest::QvComFixture {
 protected:
  TQVCom com{env_.module()};
};

TEST_F(QvComCertificatesOnTheDoubleTest, BothCertificatesOfAKeyKeepZeroBytes) {
  // The parts come back in the order signing certificate, encryption certificate, key; a zero byte
  // sits inside the first and at the end of the last.
  com_.On(entry::kGetDoubleCert, "CARD1").Parts({"si\0g"s, "enc", "k\0"s});
  std::string sign;
  std::string enc;
  std::string key;
  EXPECT_TRUE(com.GetDoubleCert("CARD1", sign, enc, key));
  EXPECT_EQ(sign, "si\0g"s);
  EXPECT_EQ(enc, "enc");
  EXPECT_EQ(key, "k\0"s);
  EXPECT_EQ(com_.OpenBuffers(), 0);
}

TEST_F(QvComCertificatesOnTheDoubleTest, CertLoginSendsTheRecordTextAndReadsTheReply) {
  com_.On(entry::kCertLogin, "CARD1").Reply("[NTUSRLGNZ]\r\nUSRNBR=12345 ;\r\n");
  com_.On(entry::kSetCertRelation, "CARD1").Reply("[NTSETRLTZ]\r\nRESULT=OK ;\r\n");
  TIniPlus request;
  request.PutField("NTUSRLGNX", "LGNNAM", "ALICE", 0);
  TIniPlus response;
  com.CertLogin("CARD1", "sig\0ned"s, request, response);
  EXPECT_EQ(response.GetField("NTUSRLGNZ", "USRNBR", 0), "12345");

  TIniPlus empty;
  TIniPlus relation;
  com.SetCertRelation("CARD1", "", empty, relation);
  EXPECT_EQ(relation.GetField("NTSETRLTZ", "RESULT", 0), "OK");

  const auto logins = com_.Requests(entry::kCertLogin);
  // Stops the test here if nothing was recorded, since logins[0] would then be out of range.
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0].text, request.ToStream());
  EXPECT_EQ(logins[0].data, "sig\0ned"s);
  // An empty TIniPlus is accepted and travels as an empty text.
  EXPECT_EQ(com_.Requests(entry::kSetCertRelation)[0].text, "");
}

TEST_F(QvComCertificatesOnTheDoubleTest, NeedRenewCertAnswersTheStatus) {
  com_.On(entry::kNeedRenewCert, "KEY7").Reply("FRMINIDNL");
  EXPECT_EQ(com.NeedRenewCert("KEY7"), "FRMINIDNL");
  EXPECT_EQ(com_.Requests(entry::kNeedRenewCert)[0].data, "");
}

}  // namespace
