#include "framework/packets/packet_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "qvplatform/code_page.h"

namespace {

platform::TextSettings Settings(uint32_t acp, uint16_t language) {
  platform::TextSettings s;
  s.ansi_code_page = acp;
  s.system_language_id = language;
  return s;
}

// Text without high bytes skips the conversions, which is sound only while every conversion
// leaves such text as it is.
TEST(PacketEncoding, AsciiTextReadsTheSameInEveryConversion) {
  std::string ascii;
  for (int b = 0; b < 0x80; ++b) ascii += static_cast<char>(b);
  for (const auto& settings : {Settings(936, platform::kLangIdChineseSimplified),
                               Settings(950, platform::kLangIdChineseTraditional)}) {
    platform::ScopedTextSettings scoped(settings);
    for (const PacketTextConverter convert :
         {RequestTextConverter(kPacketEncodingGbk), RequestTextConverter(kPacketEncodingBig5),
          RequestTextConverter(kPacketEncodingUtf8), ResponseTextConverter(true, false),
          ResponseTextConverter(false, false), ResponseTextConverter(false, true)}) {
      if (convert == nullptr) continue;
      EXPECT_FALSE(NeedsConversion(convert, ascii));
      EXPECT_EQ(convert(ascii), ascii);
      EXPECT_TRUE(NeedsConversion(convert, ascii + "\x80"));
    }
  }
  EXPECT_FALSE(NeedsConversion(nullptr, "\xB0\xA1"));
}

// Many texts go through one conversion and are split again at the zero bytes between them.
TEST(PacketEncoding, ConvertTextsKeepsEachTextApart) {
  platform::ScopedTextSettings scoped(Settings(936, platform::kLangIdChineseSimplified));
  const PacketTextConverter toUtf8 = ResponseTextConverter(false, true);
  const std::vector<std::string_view> texts = {"\xB0\xA1", std::string_view("\0a\0\xB0\xA1\0", 6),
                                               "", "\xB0", std::string_view("\0", 1)};
  const ConvertedTexts converted = ConvertTexts(toUtf8, texts);
  ASSERT_EQ(converted.Size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(converted.Text(i), toUtf8(std::string(texts[i]))) << i;
  }
  EXPECT_EQ(converted.Text(1), std::string_view("\0a\0\xE5\x95\x8A\0", 7));
  EXPECT_EQ(ConvertTexts(toUtf8, {}).Size(), 0u);
}

// A conversion that does not keep zero bytes one for one: every text is converted by itself.
std::string DropZeros(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c != '\0') out += c;
  }
  return out;
}

TEST(PacketEncoding, ConvertTextsFallsBackWhenZeroBytesDoNotSurvive) {
  const ConvertedTexts converted =
      ConvertTexts(&DropZeros, {"ab", std::string_view("c\0d", 3), "e"});
  ASSERT_EQ(converted.Size(), 3u);
  EXPECT_EQ(converted.Text(0), "ab");
  EXPECT_EQ(converted.Text(1), "cd");
  EXPECT_EQ(converted.Text(2), "e");
}

}  // namespace
