// Base64: the standard alphabet with "=" padding, the decoder's buffer rule and bad input.
#include "framework/types/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The lengths 0 to 4 cover each padding: one byte over a multiple of three ends in "==", two end
// in "=". The bytes FB FF split into the six-bit values 62, 63 and 60, which gives "+/8=" and so
// reaches the last two symbols of the alphabet. The row with a leading zero byte needs its
// explicit length, or the string would end up empty.
TEST(Base64Test, EncodeAndDecodeRoundTrip) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"a", "YQ=="},
      {"ab", "YWI="},
      {"abc", "YWJj"},
      {"abcd", "YWJjZA=="},
      {std::string("\0\xFF\x10", 3), "AP8Q"},
      {"\xFB\xFF", "+/8="},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Base64::Encode(c.bytes), c.text);
    EXPECT_EQ(Base64::Decode(c.text), c.bytes) << c.text;
  }
}

TEST(Base64Test, EncodeNeverBreaksLines) {
  std::string data;
  // The cast wraps every 256 steps, so the data holds each byte value. 3000 bytes are 1000 full
  // groups of four symbols, hence exactly 4000 characters; a single line break would already
  // change the size.
  for (int i = 0; i < 3000; ++i) data += static_cast<char>(i);
  const std::string text = Base64::Encode(data);
  EXPECT_EQ(text.size(), 4000u);
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(Base64::Decode(text), data);
}

// Malformed text is reported only through a shorter or empty result. A missing pad is accepted
// after three symbols ("YWI") but not after two: "YQ" and "YQ=" both give nothing.
TEST(Base64Test, DecodeFollowsTheBufferAndPadRules) {
  struct Case {
    std::string text;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"YW\r\nJj", "abc"},                                     // CR and LF are skipped
      {"YW Jj", "abc"},     {"YWI", "ab"},                     // three symbols without pad
      {"YQ", ""},                                              // two symbols need "=="
      {"YQ=", ""},          {"YQ==", "a"}, {"YWJjYWJjZ", ""},  // one symbol left over drops the
                                                               // whole result
      {"YWJjZ", "abc"},      // five-byte buffer: the walk stops before the fifth symbol
      {"YWJj=YWJj", "abc"},  // decoding stops at the first "="
      {"=YWJj", ""},        {"Y", ""},     {"", ""},          {"****", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Base64::Decode(c.text), c.bytes) << c.text;
  }
}

TEST(Base64Test, IndexOfTAB) {
  EXPECT_EQ(Base64::IndexOfTAB('A'), 0);
  EXPECT_EQ(Base64::IndexOfTAB('z'), 51);
  EXPECT_EQ(Base64::IndexOfTAB('0'), 52);
  EXPECT_EQ(Base64::IndexOfTAB('+'), 62);
  EXPECT_EQ(Base64::IndexOfTAB('/'), 63);
  // 65 lies outside the symbol values 0 to 63 and marks a character that is not in the alphabet,
  // the pad included. 0xC1 is 'A' with its high bit set, so a lookup that dropped that bit would
  // wrongly return 0.
  EXPECT_EQ(Base64::IndexOfTAB('='), 65);
  EXPECT_EQ(Base64::IndexOfTAB('*'), 65);
  EXPECT_EQ(Base64::IndexOfTAB(0xC1), 65);
}

TEST(Base64Test, EncodingIntoCallerBuffers) {
  const unsigned char abc[] = {'a', 'b', 'c'};
  char out[8];
  // The '#' fill makes each write visible, so a byte that still reads '#' was not touched.
  std::fill(std::begin(out), std::end(out), '#');
  EXPECT_EQ(Base64::base64_Encoding(abc, 3, out, 4), 4);
  EXPECT_EQ(std::string(out, 5), "YWJj#");  // no room for the zero
  std::fill(std::begin(out), std::end(out), '#');
  // The return value counts the symbols only. With six bytes of room a zero follows the text at
  // out[4], yet the result stays 4, as it was when the buffer held exactly four.
  EXPECT_EQ(Base64::base64_Encoding(abc, 3, out, 6), 4);
  EXPECT_EQ(std::string(out, 5), std::string("YWJj\0", 5));
  // Too little room for the text: 0, and nothing beyond outLen.
  std::fill(std::begin(out), std::end(out), '#');
  EXPECT_EQ(Base64::base64_Encoding(abc, 3, out, 3), 0);
  EXPECT_EQ(out[3], '#');
  const unsigned char abcd[] = {'a', 'b', 'c', 'd'};
  // Four bytes need eight symbols, so a buffer of six is refused as a whole instead of receiving
  // the first group.
  EXPECT_EQ(Base64::base64_Encoding(abcd, 4, out, 6), 0);
  EXPECT_EQ(Base64::base64_Encoding(nullptr, 3, out, 8), 0);
  EXPECT_EQ(Base64::base64_Encoding(abc, 0, out, 8), 0);
  EXPECT_EQ(Base64::base64_Encoding(abc, -1, out, 8), 0);
}

TEST(Base64Test, DecodingIntoCallerBuffers) {
  unsigned char out[8] = {};
  EXPECT_EQ(Base64::base64_Decoding("YWJj", 4, out, 8), 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 3), "abc");
  EXPECT_EQ(Base64::base64_Decoding(nullptr, 4, out, 8), 0);
  EXPECT_EQ(Base64::base64_Decoding("YWJj", 0, out, 8), 0);
  EXPECT_EQ(Base64::base64_Decoding("YWJj", 4, out, 2), 0);  // no room: nothing decoded
}

// The input's terminating zero is encoded with it: "a" becomes the bytes 61 00 and thus "YQA=",
// and an empty string still yields one zero byte, "AA==". Decoding keeps that zero, so the result
// is one byte longer than the original text.
TEST(Base64Test, UpdateProgramEncodesTheTerminatingZero) {
  EXPECT_EQ(QVAsBase64::Encode("a"), "YQA=");
  EXPECT_EQ(QVAsBase64::Encode(""), "AA==");
  EXPECT_EQ(QVAsBase64::Decode("YQA="), std::string("a\0", 2));
}

}  // namespace
