// Reply packets: the trailer check, typed reads against a hand-written golden reply, the bound
// that keeps every read off the trailer, and the host's message with the expired-session
// rewrite.
#include "comm/codec/host_pkg_reader.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "comm/codec/io_exception.h"
#include "support/hex_bytes.h"
#include "support/thrown_text.h"
#include "framework/text/code_page_text.h"

namespace qvcom {
namespace {

using comm_test::HexBytes;
using comm_test::ToHex;

// Return code 0, message " OK ", int32 256, int64 -2, string "abc", two more bytes, trailer.
constexpr char kGoldenReply[] =
    "00 00  00 00 00 04 20 4F 4B 20  00 00 01 00  FF FF FF FF FF FF FF FE"
    "  00 00 00 03 61 62 63  7A 7B  00 00 0A F4";

// The expected text is converted to GBK because it is compared byte by byte with the text the
// reader throws.
std::string ReadBeyondEnd() { return Utf8ToGBK("QVCMR01 读数据越界!"); }

template <typename Read>
std::string ThrownText(Read read) {
  return comm_test::ThrownText<TIoException>(read);
}

// The reads have to follow the packet's order, since one position moves through the bytes. The
// trailer is the plain sum of the bytes before it: 222 for the message with its length, 1 for the
// int32, 2039 for the int64, 297 for the string and 245 for the last two bytes, 2804 or 0x0AF4 in
// all.
TEST(HostPkgReaderTest, ReadsTheGoldenReply) {
  CHostPkgReader reader(HexBytes(kGoldenReply));
  ASSERT_TRUE(reader.Check());
  EXPECT_EQ(reader.GetReturnCode(), 0);
  EXPECT_EQ(reader.GetErrorText(), "OK");
  EXPECT_EQ(reader.GetInt32(), 256);
  EXPECT_EQ(reader.GetInt64(), -2);
  EXPECT_EQ(reader.GetString(false), "abc");
  EXPECT_EQ(reader.GetRest(), "z{");
  EXPECT_EQ(ThrownText([&] { reader.GetInt16(); }), ReadBeyondEnd());
}

struct CheckCase {
  const char* name;
  std::string reply;
  bool accepted;
};

TEST(HostPkgReaderTest, ChecksLengthAndTrailer) {
  // Seven bytes, three and the trailer, is the shortest packet accepted. 300 times 0xFF sums to
  // 76500, or 0x00012AD4, and the trailer holding only 0x2AD4 must fail, so all 32 bits have to be
  // compared.
  const CheckCase cases[] = {
      {"6 bytes with a matching trailer", HexBytes("00 01  00 00 00 01"), false},
      {"7 bytes with a matching trailer", HexBytes("00 00 05  00 00 00 05"), true},
      {"7 bytes with a damaged trailer", HexBytes("00 00 05  00 00 00 06"), false},
      {"golden reply with one byte changed", HexBytes("00 01  00 00 00 00  00 00 00 00"), false},
      {"300 bytes of 0xFF, full sum", std::string(300, '\xFF') + HexBytes("00 01 2A D4"), true},
      {"300 bytes of 0xFF, low 16 bits only", std::string(300, '\xFF') + HexBytes("00 00 2A D4"),
       false},
      {"empty", std::string(), false},
  };
  for (const CheckCase& c : cases) {
    EXPECT_EQ(CHostPkgReader(c.reply).Check(), c.accepted) << c.name;
  }
}

TEST(HostPkgReaderTest, NoReadReachesTheTrailer) {
  // Three readable bytes, then the trailer.
  CHostPkgReader reader(HexBytes("01 02 03  00 00 00 06"));
  // Four bytes would take in the first trailer byte, so the read throws instead of returning a
  // shortened value.
  EXPECT_EQ(ThrownText([&] { reader.GetInt32(); }), ReadBeyondEnd());
  char bytes[4] = {};
  EXPECT_EQ(ThrownText([&] { reader.GetBytes(bytes, 4); }), ReadBeyondEnd());
  EXPECT_EQ(reader.Position(), 0u);  // a failed read consumes nothing
  // Unlike the fixed-size reads, this one accepts a count above what is left: asked for 10, it
  // yields the 3 readable bytes, then an empty string.
  EXPECT_EQ(ToHex(reader.GetUpTo(10)), "01 02 03");
  EXPECT_EQ(reader.GetUpTo(10), "");
  EXPECT_EQ(reader.GetRest(), "");

  // Two bytes are fewer than a trailer. Taking 4 from 2 in unsigned arithmetic would wrap to a
  // huge readable range, so such a packet has to count as having nothing to read.
  CHostPkgReader shortReply(HexBytes("01 02"));
  EXPECT_EQ(shortReply.GetRest(), "");
  EXPECT_EQ(ThrownText([&] { shortReply.GetInt16(); }), ReadBeyondEnd());
}

TEST(HostPkgReaderTest, GetBytesCopiesExactlyTheCount) {
  CHostPkgReader reader(HexBytes("01 02 03  00 00 00 06"));
  char bytes[3] = {};
  EXPECT_EQ(reader.GetBytes(bytes, 2), 2u);
  EXPECT_EQ(ToHex(std::string(bytes, 2)), "01 02");
  EXPECT_EQ(reader.GetRest(), "\x03");
}

TEST(HostPkgReaderTest, StringLengthsBeyondThePacketAreRefusedBeforeAnyCopy) {
  const char* replies[] = {
      "00 00 00 04 61 62 63  00 00 00 00",  // announces 4, holds 3
      "FF FF FF FF 61  00 00 00 00",        // announces 4 GiB
      "80 00 00 00  00 00 00 00",           // a negative length as a signed number
  };
  for (const char* reply : replies) {
    CHostPkgReader reader(HexBytes(reply));
    EXPECT_EQ(ThrownText([&] { reader.GetString(false); }), ReadBeyondEnd()) << reply;
    // The length must be looked at before it can be refused, yet a failed GetString does not
    // consume those four bytes either.
    EXPECT_EQ(reader.Position(), 0u) << reply;
  }
}

// Puts the direction number in front of the text, so "1a" shows both that the conversion ran and
// which way.
class TaggingConverter : public HostTextConverter {
 public:
  std::string Convert(const std::string& text, int direction) override {
    return std::to_string(direction) + text;
  }
};

TEST(HostPkgReaderTest, ConvertsStringsFromTheHostOnlyWhenAsked) {
  TaggingConverter converter;
  CHostPkgReader reader(HexBytes("00 00 00 01 61  00 00 00 01 62  00 00 00 00"),
                        HostPkgContext{&converter, nullptr});
  EXPECT_EQ(reader.GetString(true), "1a");
  EXPECT_EQ(reader.GetString(false), "b");
}

// A reply of a return code and a message, no trailer (the message is read without Check).
std::string MessageReply(int16_t code, const std::string& message) {
  std::string reply;
  reply += static_cast<char>((code >> 8) & 0xFF);
  reply += static_cast<char>(code & 0xFF);
  const size_t length = message.size();
  for (int shift = 24; shift >= 0; shift -= 8) reply += static_cast<char>((length >> shift) & 0xFF);
  // The four zero bytes take the place of the trailer. Without them the last four bytes of the
  // message would be out of the reader's bounds.
  return reply + message + std::string(4, '\0');
}

struct MessageCase {
  const char* name;
  int16_t code;
  std::string message;
  // Properties from log-in: CIP is the address and SNO the server that the two bracketed values of
  // the message are compared with.
  std::map<std::string, std::string> session;
  std::string expected;
};

TEST(HostPkgReaderTest, ErrorTextIsTrimmedAndExpiredSessionsAreExplained) {
  const std::string expired = "FSSC020 session [10.0.0.1] server [S01]";
  const std::map<std::string, std::string> same{{"CIP", "10.0.0.1"}, {"SNO", "S01"}};
  // The explicit length 7 keeps the bytes behind the zero; a plain literal would end there and
  // leave the cut untested. In the last case 0x81 and the bracket after it form one GBK character,
  // so a search byte by byte would find a pair too early.
  const MessageCase cases[] = {
      {"blanks and line breaks trimmed", 0, "  \r\nhost text \t ", {}, "host text"},
      {"cut at the first zero byte", -1, std::string("abc\0def", 7), {}, "abc"},
      {"no brackets: unchanged", -2, "FSSC020 expired", same, "FSSC020 expired"},
      {"one bracket pair: unchanged", -2, "FSSC020 [10.0.0.1]", same, "FSSC020 [10.0.0.1]"},
      {"another code: unchanged", -2, "FSSC021 [10.0.0.1][S01]", same, "FSSC021 [10.0.0.1][S01]"},
      {"same address and server", -2, expired, same, Utf8ToGBK("FSSC020 会话失效,请重新登录。")},
      {"address changed",
       -2,
       expired,
       {{"CIP", "10.0.0.9"}, {"SNO", "S01"}},
       Utf8ToGBK("FSSC020 会话失效,当前出口IP[10.0.0.1]与登录时出口IP[10.0.0.9]"
                 "不一致，请检查网络设置。")},
      {"server changed",
       -2,
       expired,
       {{"CIP", "10.0.0.1"}, {"SNO", "S02"}},
       Utf8ToGBK("FSSC020 会话失效,当前访问服务器[S01]与登录时访问服务器[S02]不一致。")},
      {"no CIP at log-in: unchanged", -2, expired, {{"SNO", "S01"}}, expired},
      {"no session properties at all: unchanged", -2, expired, {}, expired},
      {"return code 0 never rewritten", 0, expired, same, expired},
      {"return code -1 never rewritten", -1, expired, same, expired},
      {"trimmed before the rewrite",
       -2,
       "  " + expired + "  ",
       {{"CIP", "10.0.0.1"}, {"SNO", "S02"}},
       Utf8ToGBK("FSSC020 会话失效,当前访问服务器[S01]与登录时访问服务器[S02]不一致。")},
      {"a bracket as second byte of a character is no bracket", -2,
       "FSSC020 \x81[x[10.0.0.1] [S01]", same, Utf8ToGBK("FSSC020 会话失效,请重新登录。")},
  };
  for (const MessageCase& c : cases) {
    CHostPkgReader reader(MessageReply(c.code, c.message), HostPkgContext{nullptr, &c.session});
    // The code is read first because it stands in front of the message, and the error text depends
    // on it: the same message is rewritten for -2 and left alone for 0 and -1.
    EXPECT_EQ(reader.GetReturnCode(), c.code) << c.name;
    EXPECT_EQ(reader.GetErrorText(), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace qvcom
