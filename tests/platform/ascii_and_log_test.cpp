/*
 * Checks that the ASCII helpers change or classify ASCII bytes and pass double-byte text through
 * intact, and that a replaced log sink gets the lines and the old one can go back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvplatform/ascii.h"
#include "qvplatform/log.h"

namespace {

TEST(Ascii, CaseAndClassesLeaveHighBytesAlone) {
  const std::string gbk = "\xD6\xD0" "abcXYZ";  // a GBK character, then ASCII
  EXPECT_EQ(platform::AsciiUpper(gbk), "\xD6\xD0" "ABCXYZ");
  EXPECT_EQ(platform::AsciiLower(gbk), "\xD6\xD0" "abcxyz");
  // 0xC4 is 'D' (0x44) and 0xA0 a space (0x20) with the top bit set, so masking to seven bits
  // would accept both.
  EXPECT_FALSE(platform::IsAsciiAlpha('\xC4'));
  EXPECT_FALSE(platform::IsAsciiSpace('\xA0'));
  EXPECT_TRUE(platform::IsHighByte('\x80'));
  EXPECT_TRUE(platform::AsciiEqualNoCase("Bin\\GDM.dll", "bin\\gdm.DLL"));
  EXPECT_LT(platform::AsciiCompareNoCase("abc", "ABD"), 0);
  EXPECT_GT(platform::AsciiCompareNoCase("abcd", "ABC"), 0);
}

TEST(PlatformLog, SinkReceivesLinesAndCanBeRestored) {
  std::vector<std::string> lines;
  auto previous = platform::SetLogSink([&](platform::LogLevel level, std::string_view text) {
    lines.push_back((level == platform::LogLevel::kError ? "E:" : "W:") + std::string(text));
  });
  platform::LogWarning("case");
  platform::LogError("broken");
  platform::SetLogSink(previous);
  EXPECT_EQ(lines, (std::vector<std::string>{"W:case", "E:broken"}));
}

}  // namespace
