// The request signature: the trade envelope and the signature blob as golden bytes, the key
// types and languages, the confirmation text of the signing definitions, and the signed list.
#include "comm/calls/request_signature.h"

#include <gtest/gtest.h>

#include "comm/calls/confirm_message.h"
#include "comm/records/field_definition_table.h"
#include "comm/records/host_pkg_opr.h"
#include "fake_crypto.h"
#include "support/hex_bytes.h"
#include "support/thrown_text.h"

namespace {

using namespace qvcom;
using calls_test::FakeCrypto;
using calls_test::FakeKey;
using calls_test::Key;

// YWJj is abc in Base64. The text up to and including the opening Padding tag has 75 bytes, and
// the closing tag with its line break has 12, so 41 stars bring the Flag line to offset 128.
constexpr char kNoShowEnvelope[] =
    "<?xml version=\"1.0\" encoding=\"gbk\"?>\r\n<Trade>\r\n<Body>YWJj</Body>\r\n<Padding>"
    "*****************************************"  // 128 - (75 + 12) = 41
    "</Padding>\r\n<Flag>N</Flag>\r\n<Show>ZRT</Show>\r\n</Trade>";

TEST(RequestSignatureTest, TradeEnvelopeLayout) {
  EXPECT_EQ(TradeEnvelope("abc", false, "ZRT"), kNoShowEnvelope);
  const std::string shown = TradeEnvelope("abc", true, "pay 1.00");
  EXPECT_NE(shown.find("<Flag>Y</Flag>\r\n<Show>pay 1.00</Show>"), std::string::npos);
}

TEST(RequestSignatureTest, PaddingKeepsTheEnvelopeOnTheBlock) {
  // The first number is the length up to the end of the opening Padding tag; the stars are 128
  // minus the remainder of length + 12 by 128. For 117 that is 128 - 1 = 127. A length that
  // already fits, such as 116 or 244, gets a full block of 128 and not zero.
  for (const auto& [length, stars] :
       {std::pair<size_t, size_t>{116, 128}, {117, 127}, {115, 1}, {0, 116}, {244, 128}}) {
    EXPECT_EQ(EnvelopePadding(length), stars) << length;
  }
}

TEST(RequestSignatureTest, SignatureBlobGoldenBytes) {
  // Each text has a four-byte big-endian length in front. The closing sum adds every byte before
  // it, the length bytes included: 640 for the marker, 378 for the signature, 3 for the two
  // numbers and 66 for the blanks make 1087, or 0x43F.
  const std::string expected = comm_test::HexBytes(
      "00 00 00 09 23 5A 52 54 53 49 47 4E 23"  // "#ZRTSIGN#"
      " 00 00 00 02 AB CD"                      // the signature
      " 00 00 00 01 00 00 00 02"                // constant 1, language index 2
      " 00 00 00 02 20 20"                      // two blanks
      " 00 00 04 3F");                          // byte sum
  EXPECT_EQ(SignatureBlob("\xAB\xCD", 2, nullptr), expected);
}

TEST(RequestSignatureTest, KeyLanguages) {
  // A language outside the three known ones, and an empty one, counts as Chinese with index 1.
  for (const auto& [text, code, index] : {std::tuple{"chn", "CN", 1},
                                          {"fan", "ZH", 2},
                                          {"eng", "EN", 3},
                                          {"jpn", "CN", 1},
                                          {"", "CN", 1}}) {
    const KeyLanguage language = KeyLanguageOf(text);
    EXPECT_EQ(language.code, code) << text;
    EXPECT_EQ(language.index, index) << text;
  }
}

class SignRequestTest : public ::testing::Test {
 protected:
  // Installs a fresh fake key and signs abc with a fixed time stamp, so the result can be compared
  // byte for byte. The definitions stay empty, hence there is no confirmation text to show.
  std::string Sign(FakeKey key, const std::string& application = "QvSdk") {
    crypto_ = FakeCrypto(std::move(key));
    const SignatureInputs inputs{crypto_, application, nullptr, definitions_, nullptr};
    return SignRequest(inputs, "abc", 0x0102030405060708, "NTPAYTRS");
  }

  // The signed data is the text followed by the time stamp as eight big-endian bytes.
  static std::string Stamped() { return std::string("abc") + "\x01\x02\x03\x04\x05\x06\x07\x08"; }

  CryptoEntryPoints crypto_;
  TIni definitions_;
};

TEST_F(SignRequestTest, OtherKeyTypesSignTheStampedDataItself) {
  EXPECT_EQ(Sign({.keyType = 3}), "SIG:" + Stamped());
  EXPECT_EQ(Key().freedBuffers, Key().handedBuffers);
}

TEST_F(SignRequestTest, ShowingKeysSignTheEnvelopeAndGetTheBlob) {
  const std::string blob = Sign({.keyType = 8, .language = "fan"}, "QvSdk");
  ASSERT_EQ(Key().signedTexts.size(), 1u);
  // Without a confirmation text the envelope carries flag N and shows ZRT.
  EXPECT_EQ(Key().signedTexts[0], TradeEnvelope(Stamped(), false, "ZRT"));
  const std::string signature = "SIG:" + Key().signedTexts[0];
  EXPECT_EQ(blob.substr(0, 13), comm_test::HexBytes("00 00 00 09") + "#ZRTSIGN#");
  // Only the last length byte is computed, which holds while the signature is shorter than 256
  // bytes. Here the envelope has 170 bytes and SIG: adds four, so the byte is 174.
  EXPECT_EQ(blob.substr(13, 4), comm_test::HexBytes("00 00 00") + char(signature.size()));
  EXPECT_EQ(blob.substr(17, signature.size()), signature);
  EXPECT_EQ(blob.substr(17 + signature.size(), 8), comm_test::HexBytes("00 00 00 01 00 00 00 02"));
  EXPECT_EQ(Key().freedBuffers, Key().handedBuffers);
}

TEST_F(SignRequestTest, RefusedSignaturesFailAndGiveTheBufferBack) {
  EXPECT_EQ(comm_test::ThrownText([&] { Sign({.keyType = 7, .signs = false}); }),
            "QVCM099 \xC7\xA9\xC3\xFB\xCA\xA7\xB0\xDC");  // 签名失败
  // The buffer goes back to the crypto library even though the call ends with an exception.
  EXPECT_EQ(Key().freedBuffers, 1);
  EXPECT_EQ(comm_test::ThrownText([&] { Sign({.keyType = 3, .signs = false}); }).substr(0, 8),
            "QVCM100 ");
  EXPECT_EQ(Key().freedBuffers, 1);
}

TEST(SignedTransactionsTest, ListedNamesMatchExactly) {
  ThreadGlobalData state;
  // NTSALTRS has an empty value and still counts as listed: being named is enough. Names are
  // compared whole and with their case.
  SetSignedTransactions(state, "NTPAYTRS=1\r\nNTSALTRS=\r\n");
  EXPECT_TRUE(IsSignedTransaction(state, "NTPAYTRS"));
  EXPECT_TRUE(IsSignedTransaction(state, "NTSALTRS"));
  EXPECT_FALSE(IsSignedTransaction(state, "ntpaytrs"));
  EXPECT_FALSE(IsSignedTransaction(state, "NTPAY"));
}

class ConfirmMessageTest : public ::testing::Test {
 protected:
  // Packs two records and parses the built package again, so the tags read their values from the
  // packed form. The second record sets only AMT.
  ConfirmMessageTest() {
    ini_.LoadFromStream("[PAYX]\r\nPkgLen=20\r\nAMT=0&10\r\nNAM=10&10\r\n");
    definitions_ = std::make_unique<IniFieldDefinitionTable>(ini_);
    CHostPkgOpr request(RequestHeader{"NTPAYTRS", "", "20260101120000", "QuayView", "1"},
                        *definitions_);
    request.SetFieldValue("PAYX", "AMT", "1.5", 0);
    request.SetFieldValue("PAYX", "NAM", "Li", 0);
    request.SetFieldValue("PAYX", "AMT", "2", 1);
    view_ = std::make_unique<CHostPkgOpr>(request.Build(), *definitions_);
  }

  TIni ini_;
  std::unique_ptr<IniFieldDefinitionTable> definitions_;
  std::unique_ptr<CHostPkgOpr> view_;
};

TEST_F(ConfirmMessageTest, TagsAndLineBreaks) {
  // KEY reads the first record, CUN counts the records and SUM adds them: 1.5 + 2 gives 3.50. A
  // missing section counts as 0, an unknown tag leaves nothing, and a bracket that is never closed
  // stays as text. The written backslash sequences become real line breaks.
  const TextMap section{{"MSG_CN",
                         "Pay <KEY:PAYX:NAM>\\r\\n<CUN:PAYX:> items, <SUM:PAYX:AMT>"
                         " <CUN:NONE:> <XYZ:PAYX:AMT>< open"}};
  EXPECT_EQ(FormatConfirmMessage(section, *view_, "CN"), "Pay Li\r\n2 items, 3.50 0 < open");
}

TEST_F(ConfirmMessageTest, LanguageKeyFallsBackToChinese) {
  EXPECT_EQ(FormatConfirmMessage({{"MSG_CN", "cn"}, {"MSG_ZH", "zh"}}, *view_, "ZH"), "zh");
  EXPECT_EQ(FormatConfirmMessage({{"MSG_CN", "cn"}}, *view_, "ZH"), "cn");
  EXPECT_EQ(FormatConfirmMessage({{"MSG_CN", "no tags\\r\\n"}}, *view_, "CN"), "no tags\r\n");
}

TEST_F(ConfirmMessageTest, ShortTagsReadEmptyParts) {
  // A tag may leave out its last part, which is then read as empty; that does no harm to a count,
  // but KEY needs both section and field.
  EXPECT_EQ(EvalMessageTag(*view_, "CUN:PAYX"), "2");
  EXPECT_EQ(comm_test::ThrownText([&] { EvalMessageTag(*view_, "KEY"); }).substr(0, 7), "QVCM144");
  EXPECT_EQ(comm_test::ThrownText([&] { EvalMessageTag(*view_, "KEY:PAYX:NONE"); }).substr(0, 7),
            "QVCM145");
}

}  // namespace
