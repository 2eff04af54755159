// TradeMgr and the signing envelope, on the dispatch fixture (QVCom double, user ALICE) with the
// crypto binding's key type and signing entries replaced by recording stand-ins.
#include "sdk/managers/trade_mgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "framework/bindings/t_qv_crypt.h"
#include "framework/system/t_corp_info.h"
#include "framework/system/t_user_info.h"
#include "framework/types/base64.h"
#include "framework/types/container_codec.h"
#include "managers/manager_fixture.h"
#include "sdk/managers/signing_envelope.h"

namespace {

// Replaces three entries of the global crypto binding with local functions and checks what
// TradeMgr signs and returns. The entries are plain function pointers without a context argument,
// so tests and replacements share these globals: a test sets the key type or the refusal, calls
// SignData or Run, and reads the signed bytes from g_signed. The fixture installs the
// replacements, logs in a certificate user and puts the real entries back afterwards. The envelope
// layout is tested without the fixture.
int32_t g_keyType = 1;
std::string g_signed;
bool g_refuse = false;

int32_t FakeKeyType() { return g_keyType; }

int32_t FakeSign(const char* data, int32_t length, char** signature, int32_t* signatureLength,
                 char* error) {
  // Recorded before the refusal is decided, so g_signed also holds the data of a refused call. The
  // length is explicit because the data need not end with a zero byte.
  g_signed.assign(data, static_cast<size_t>(length));
  if (g_refuse) {
    std::strcpy(error, "the key is locked");
    // Zero reports the failure; the caller puts "SDKEP03  ;" in front of the text left in the
    // error buffer.
    return 0;
  }
  // A library buffer, handed back through FreeCryptBuffer by the binding.
  const std::string bytes = "SIG(" + std::to_string(length) + ")";
  *signature = static_cast<char*>(std::malloc(bytes.size()));
  // Copies no terminating zero, so the reported length alone bounds the signature. The text names
  // the signed length, for example SIG(3) for "abc", which lets a test see how much was signed.
  std::memcpy(*signature, bytes.data(), bytes.size());
  *signatureLength = static_cast<int32_t>(bytes.size());
  return 1;
}

// Must stay the counterpart of the malloc in FakeSign.
void FakeFree(void* buffer) { std::free(buffer); }

class TradeMgrTest : public managers_test::ManagerFixture<TradeMgr> {
 protected:
  TradeMgrTest() {
    // Must run before the entries are overwritten, or the destructor would restore the
    // replacements. The values follow the member order of the struct below.
    saved_ = {g_QVCrypt->pGetKeyType, g_QVCrypt->pSign, g_QVCrypt->pFreeCryptBuffer};
    g_QVCrypt->pGetKeyType = &FakeKeyType;
    g_QVCrypt->pSign = &FakeSign;
    g_QVCrypt->pFreeCryptBuffer = &FakeFree;
    // The globals outlive a test, so a key type or refusal left by the previous one is reset here.
    g_keyType = 1;
    g_refuse = false;
    g_signed.clear();
    TUserInfo user;
    // Signature requires a certificate login; without it every call would end with -6.
    user.SetCertLogin(true);
    user.SetUserNo("N001");
    user.SetUseName("Alice");
    user.SetCert("CERT");
    TCorpInfo().SetCorNbr("C01");
  }
  ~TradeMgrTest() override {
    g_QVCrypt->pGetKeyType = saved_.keyType;
    g_QVCrypt->pSign = saved_.sign;
    g_QVCrypt->pFreeCryptBuffer = saved_.free;
  }

 private:
  struct {
    QvCryptGetKeyTypeFn keyType;
    QvCryptSignFn sign;
    QvCryptFreeBufferFn free;
  } saved_{};
};

// For "abc" the body line starts at byte 47 and takes 19 bytes, the opening padding tag 9, the
// stars 41 and the closing tag with its line end 12, together 128. The closing part after that is
// not padded and brings the total to 170.
TEST(SigningEnvelopeTest, PadsTheTextUpToThePaddingLineToWholeBlocks) {
  const std::string envelope = SigningEnvelope("abc");
  EXPECT_EQ(envelope.size(), 170u);
  EXPECT_EQ(std::count(envelope.begin(), envelope.end(), '*'), 41);
  EXPECT_EQ(envelope.find("<Body>YWJj</Body>\r\n<Padding>"), 47u);
  EXPECT_EQ(envelope.find("</Padding>\r\n") + 12, 128u);
  EXPECT_EQ(envelope.substr(envelope.size() - 8), "</Trade>");
  // Base64 turns these into 0, 120 and 400 characters, so the padded part is also tried with an
  // empty body and with one longer than a block.
  for (const std::string data : {std::string(), std::string(90, 'x'), std::string(300, 'y')}) {
    const std::string text = SigningEnvelope(data);
    const size_t tail = text.find("</Padding>\r\n") + 12;
    EXPECT_EQ(tail % 128, 0u) << data.size();
  }
}

TEST_F(TradeMgrTest, EnvelopedKeyTypesSignTheEnvelopeBehindAMarker) {
  std::string signature;
  // Key type 8 signs the envelope, here 170 bytes, and type 1 the bare data. The type can change
  // between two calls and takes effect at once.
  g_keyType = 8;
  ASSERT_TRUE(TradeMgr::SignData("abc", signature));
  EXPECT_EQ(g_signed, SigningEnvelope("abc"));
  EXPECT_EQ(signature, std::string("#ZRTSIGN#        ") + "SIG(170)");
  g_keyType = 1;
  ASSERT_TRUE(TradeMgr::SignData("abc", signature));
  EXPECT_EQ(g_signed, "abc");
  EXPECT_EQ(signature, "SIG(3)");
  g_refuse = true;
  EXPECT_FALSE(TradeMgr::SignData("abc", signature));
  // On failure the output string carries the error text in place of a signature, so callers must
  // look at the return value first.
  EXPECT_EQ(signature, "SDKEP03  ;the key is locked");
}

TEST_F(TradeMgrTest, SignatureReturnsTheNineFieldsInBase64) {
  QVProperty record;
  record["ORDINF"] = "MCHNBR=0755 ;SUBORD=S1 ;REFORD=R9";
  record["RCVINF"] = "to shop";
  ASSERT_EQ(Run("Signature", Request("SDKEMPAYX", record)), 0) << error_;
  CodecStringList fields;
  // The whole list is Base64 text, and the signature, user name and certificate are encoded once
  // more inside it, so a separator within them cannot shift the fields.
  StringToVector(Base64::Decode(response_.GetField("SDKEMPAYZ", "RESULT", 0)), " ;", fields);
  ASSERT_EQ(fields.size(), 9u);
  const std::string time = fields[1];
  // The signed text is ORDINF, RCVINF and the time joined without separators. The time is not
  // known beforehand and is therefore taken from the result.
  EXPECT_EQ(g_signed, "MCHNBR=0755 ;SUBORD=S1 ;REFORD=R9to shop" + time);
  EXPECT_EQ(Base64::Decode(fields[0]), "SIG(" + std::to_string(g_signed.size()) + ")");
  EXPECT_EQ(fields[2], "N001");
  EXPECT_EQ(Base64::Decode(fields[3]), "Alice");
  EXPECT_EQ(fields[4], "C01");
  EXPECT_EQ(Base64::Decode(fields[5]), "CERT");
  EXPECT_EQ(fields[6], "R9");
  EXPECT_EQ(fields[7], "S1");
  EXPECT_EQ(fields[8], "0755");
  // The time is in milliseconds and runs 28,800,000 ahead of the server time. It is read after the
  // call, so the field may lag behind by up to two seconds but never lead.
  const int64_t eightHoursAhead = g_GlobalVar->GetServerTime() + 8 * 3600 * 1000;
  EXPECT_LE(std::stoll(time), eightHoursAhead);
  EXPECT_GE(std::stoll(time), eightHoursAhead - 2000);

  // Without order numbers the places stay, empty.
  record["ORDINF"] = "AMOUNT=1";
  ASSERT_EQ(Run("Signature", Request("SDKEMPAYX", record)), 0);
  StringToVector(Base64::Decode(response_.GetField("SDKEMPAYZ", "RESULT", 0)), " ;", fields);
  ASSERT_EQ(fields.size(), 9u);
  // The joined text is empty only if all three fields are.
  EXPECT_EQ(fields[6] + fields[7] + fields[8], "");
}

TEST_F(TradeMgrTest, SignatureRefusals) {
  QVProperty blank;
  // An order text of blanks counts as empty.
  blank["ORDINF"] = "   ";
  EXPECT_EQ(Run("Signature", Request("SDKEMPAYX", blank)), -3);
  EXPECT_EQ(error_, "SDKEP01");
  EXPECT_EQ(Run("Signature", QVIniPlus()), -3);
  EXPECT_EQ(error_, "there is a lack of interface SDKEMPAYX!");
  QVProperty order;
  order["ORDINF"] = "MCHNBR=1";
  g_refuse = true;
  EXPECT_EQ(Run("Signature", Request("SDKEMPAYX", order)), -1);
  EXPECT_EQ(error_, "SDKEP03  ;the key is locked");
  EXPECT_TRUE(response_.empty());
  // The certificate login is checked before everything else.
  TUserInfo().SetCertLogin(false);
  // The request also lacks its section, which alone would answer -3; getting -6 proves the order
  // of the checks.
  EXPECT_EQ(Run("Signature", QVIniPlus()), -6);
  EXPECT_EQ(error_, "SDKEP02");
}

TEST_F(TradeMgrTest, OtherFunctionsCheckTheirSections) {
  EXPECT_EQ(Run("getorderstatus", QVIniPlus()), -9);
  EXPECT_EQ(error_, "Function is not supported by TradeMgr Module. FuncName=getorderstatus");
  EXPECT_EQ(Run("GetOrderStatus", QVIniPlus()), -3);
  EXPECT_EQ(error_, "there is a lack of interface SDKTRDQYX!");
  EXPECT_EQ(Run("VerifySignature", QVIniPlus()), -3);
  EXPECT_EQ(error_, "there is a lack of interface SDKTRDVSX!");
  QVProperty check;
  check["SRCDAT"] = "  ";
  check["SIGDTA"] = "AAAA";
  EXPECT_EQ(Run("VerifySignature", Request("SDKTRDVSX", check)), -3);
  EXPECT_EQ(error_, "SDKEP04");
  // A legacy function that fails still leaves its response section.
  QVProperty criteria;
  criteria["BEGSEQ"] = "1";
  EXPECT_NE(Run("GetOrderStatus", Request("SDKTRDQYX", criteria)), 0);
  EXPECT_TRUE(response_.IsSectionExist("NTQTRDQYZ"));
  EXPECT_EQ(response_.GetSectionSize("NTQTRDQYZ"), 0);
}

}  // namespace
