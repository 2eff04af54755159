#include "packets/packet_encoding.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
