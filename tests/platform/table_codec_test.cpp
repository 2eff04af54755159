// The direct code-page tables against glibc's iconv on the same input: every byte, every pair,
// every code point of the Basic Multilingual Plane and random texts decode and encode the same,
// with the same reports.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "code_page_table.h"
#include "text_codec.h"

namespace platform::detail {
namespace {

bool SameReports(const ConversionReport& a, const ConversionReport& b) {
  return a.invalid_input == b.invalid_input && a.used_default_char == b.used_default_char &&
         a.unsupported_code_page == b.unsupported_code_page;
}

void ExpectSameDecoding(const CodePageInfo& info, const std::string& text) {
  ConversionReport tableReport;
  std::u32string table;
  ASSERT_TRUE(DecodeWithTable(text, info, tableReport, table)) << info.code_page;
  ConversionReport iconvReport;
  const std::u32string viaIconv = DecodeWithIconv(text, info, iconvReport);
  ASSERT_EQ(table, viaIconv) << info.code_page;
  ASSERT_TRUE(SameReports(tableReport, iconvReport)) << info.code_page;
}

void ExpectSameEncoding(const CodePageInfo& info, const std::u32string& code_points) {
  ConversionReport tableReport;
  std::string table;
  ASSERT_TRUE(EncodeWithTable(code_points, info, "?", tableReport, table)) << info.code_page;
  ConversionReport iconvReport;
  const std::string viaIconv = EncodeWithIconv(code_points, info, "?", iconvReport);
  ASSERT_EQ(table, viaIconv) << info.code_page;
  ASSERT_TRUE(SameReports(tableReport, iconvReport)) << info.code_page;
}

class TableCodec : public testing::TestWithParam<uint32_t> {
 protected:
  const CodePageInfo& Info() const { return *FindCodePage(GetParam()); }
};

TEST_P(TableCodec, EveryByteAndPairDecodesAsThroughIconv) {
  for (int lead = 0; lead < 256; ++lead) {
    // Each pair between ASCII bytes, so that a refused pair is followed by what it leaves.
    std::string text;
    for (int second = 0; second < 256; ++second) {
      text += 'a';
      text += static_cast<char>(lead);
      text += static_cast<char>(second);
    }
    ExpectSameDecoding(Info(), text);
    ExpectSameDecoding(Info(), std::string(1, static_cast<char>(lead)));  // cut short at the end
  }
}

TEST_P(TableCodec, RandomTextsDecodeAsThroughIconv) {
  std::mt19937 random(GetParam());
  for (int round = 0; round < 200; ++round) {
    std::string text(random() % 64, '\0');
    for (char& c : text) c = static_cast<char>(random() % 4 == 0 ? random() % 128 : random());
    ExpectSameDecoding(Info(), text);
  }
}

TEST_P(TableCodec, CodePointsEncodeAsThroughIconv) {
  std::u32string all;
  for (char32_t c = 0; c < 0x10000; ++c) all += c;
  for (const char32_t c : {0x10000u, 0x1F600u, 0x10FFFFu, 0x110000u, 0xFFFFFFFFu}) all += c;
  ExpectSameEncoding(Info(), all);
  ExpectSameEncoding(Info(), U"a\U0001F600b\xFFFDc");
}

// The one-pass conversions between the code page and UTF-8 against decoding and encoding apart,
// through iconv.
TEST_P(TableCodec, DirectUtf8ConversionsMatchTheTwoSteps) {
  std::mt19937 random(GetParam() + 1);
  for (int round = 0; round < 300; ++round) {
    std::string text(random() % 48, '\0');
    for (char& c : text) c = static_cast<char>(random() % 3 == 0 ? random() % 128 : random());
    ConversionReport directReport;
    std::string direct;
    ASSERT_TRUE(TranscodeTableToUtf8(text, Info(), directReport, direct));
    ConversionReport stepsReport;
    ASSERT_EQ(direct, EncodeUtf8(DecodeWithIconv(text, Info(), stepsReport)));
    ASSERT_TRUE(SameReports(directReport, stepsReport));

    const std::string utf8 = round % 2 == 0 ? direct : text;  // valid and invalid UTF-8
    for (const std::string_view defaultChar : {"?", "**"}) {
      ConversionReport backReport;
      std::string back;
      ASSERT_TRUE(TranscodeUtf8ToTable(utf8, Info(), defaultChar, backReport, back));
      ConversionReport backStepsReport;
      const std::u32string code_points = DecodeUtf8(utf8, backStepsReport);
      ASSERT_EQ(back, EncodeWithIconv(code_points, Info(), defaultChar, backStepsReport));
      ASSERT_TRUE(SameReports(backReport, backStepsReport));
    }
  }
}

// Every scalar value of the Basic Multilingual Plane reads back from its UTF-8 form, each also
// with its last byte cut off (one U+FFFD, and reading goes on after it).
TEST(Utf8Reading, EveryBmpCharacterAndItsCutFormReadBack) {
  for (char32_t c = 0; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string utf8 = EncodeUtf8(std::u32string(1, c));
    ConversionReport report;
    ASSERT_EQ(DecodeUtf8(utf8 + "a", report), std::u32string({c, U'a'}))
        << std::hex << static_cast<uint32_t>(c);
    ASSERT_FALSE(report.invalid_input);
    if (utf8.size() < 2) continue;
    ConversionReport cutReport;
    ASSERT_EQ(DecodeUtf8(utf8.substr(0, utf8.size() - 1) + "a", cutReport),
              std::u32string({kReplacementChar, U'a'}))
        << std::hex << static_cast<uint32_t>(c);
    ASSERT_TRUE(cutReport.invalid_input);
  }
}

INSTANTIATE_TEST_SUITE_P(CodePages, TableCodec, testing::Values(936u, 950u, 1252u));

}  // namespace
}  // namespace platform::detail
