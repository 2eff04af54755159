// Request packets against golden bytes: the transaction code, each typed value big-endian, and
// the 4-byte byte-sum trailer, every fixture written by hand from the packet format.
#include "comm/codec/host_pkg_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/hex_bytes.h"

namespace qvcom {
namespace {

using comm_test::HexBytes;
using comm_test::ToHex;

// 4200 is 0x1068, so packets built on it start with 10 68, which add 0x78 to the trailer.
constexpr int kCode4200 = 4200;

struct WriterCase {
  const char* name;
  void (*put)(CHostPkgWriter&);
  const char* packet;  // code 4200, the value, the trailer
};

// The trailer of int16 -1, traced: 0x10 + 0x68 + 0xFF + 0xFF = 630 = 0x0276. The string with a
// zero byte is built with its length 2, since a bare literal would end at the zero.
const WriterCase kWriterCases[] = {
    {"code only", [](CHostPkgWriter&) {}, "10 68  00 00 00 78"},
    {"int16 -1 as its low 16 bits", [](CHostPkgWriter& w) { w.PutInt16(-1); },
     "10 68 FF FF  00 00 02 76"},
    {"int16 keeps only the low 16 bits", [](CHostPkgWriter& w) { w.PutInt16(0x12345); },
     "10 68 23 45  00 00 00 E0"},
    {"int32 high byte first", [](CHostPkgWriter& w) { w.PutInt32(0x01020304); },
     "10 68 01 02 03 04  00 00 00 82"},
    {"int64 high half first", [](CHostPkgWriter& w) { w.PutInt64(-2); },
     "10 68 FF FF FF FF FF FF FF FE  00 00 08 6F"},
    {"int64 both halves", [](CHostPkgWriter& w) { w.PutInt64(0x0102030405060708LL); },
     "10 68 01 02 03 04 05 06 07 08  00 00 00 9C"},
    {"empty string is four zero bytes", [](CHostPkgWriter& w) { w.PutString("", false); },
     "10 68 00 00 00 00  00 00 00 78"},
    {"string: length then bytes", [](CHostPkgWriter& w) { w.PutString("AB", false); },
     "10 68 00 00 00 02 41 42  00 00 00 FD"},
    {"string carries zero bytes",
     [](CHostPkgWriter& w) { w.PutString(std::string("\0A", 2), false); },
     "10 68 00 00 00 02 00 41  00 00 00 BB"},
    {"raw bytes without length", [](CHostPkgWriter& w) { w.PutBytes("\x01\xFF", 2); },
     "10 68 01 FF  00 00 01 78"},
};

TEST(HostPkgWriterTest, WritesGoldenPackets) {
  for (const WriterCase& c : kWriterCases) {
    CHostPkgWriter writer;
    writer.PutInt16(kCode4200);
    c.put(writer);
    // Comparing in hex makes a failure readable and evens out the spacing used in the fixtures.
    EXPECT_EQ(ToHex(writer.Finish()), ToHex(HexBytes(c.packet))) << c.name;
  }
}

TEST(HostPkgWriterTest, TrailerIsTheFullThirtyTwoBitSum) {
  CHostPkgWriter writer;
  // 300 * 255 = 76500 = 0x00012AD4, a sum that 16 bits cannot hold.
  writer.PutBytes(std::string(300, '\xFF'));
  const std::string packet = writer.Finish();
  ASSERT_EQ(packet.size(), 304u);
  EXPECT_EQ(ToHex(packet.substr(300)), "00 01 2A D4");
}

TEST(HostPkgWriterTest, FinishTwiceGivesTheSamePacket) {
  CHostPkgWriter writer;
  writer.PutInt16(kCode4200);
  const std::string first = writer.Finish();
  // Finish must not leave its trailer among the stored bytes, or a second call would sum it in and
  // append another.
  EXPECT_EQ(writer.Finish(), first);
}

// The added brackets make the converted text longer than the input, so the length in the packet
// shows which of the two was counted.
class RecordingConverter : public HostTextConverter {
 public:
  std::string Convert(const std::string& text, int direction) override {
    directions.push_back(direction);
    return "<" + text + ">";
  }
  std::vector<int> directions;
};

TEST(HostPkgWriterTest, ConvertsStringsTowardsTheHostOnlyWhenAsked) {
  RecordingConverter converter;
  CHostPkgWriter writer(&converter);
  writer.PutString("a", true);
  writer.PutString("b", false);
  const std::string packet = writer.Finish();
  // The length is 3, that of "<a>" after conversion. Twelve bytes cover both strings, 4 + 3 and 4
  // + 1, and leave the trailer out.
  EXPECT_EQ(ToHex(packet.substr(0, 12)), "00 00 00 03 3C 61 3E 00 00 00 01 62");
  // A single entry proves that the string put with false never reached the converter.
  EXPECT_EQ(converter.directions, std::vector<int>{kTowardsHost});
}

TEST(HostPkgWriterTest, WithoutConverterStringsPassUnchanged) {
  CHostPkgWriter writer;
  writer.PutString("a", true);
  EXPECT_EQ(ToHex(writer.Finish()), "00 00 00 01 61 00 00 00 62");
}

}  // namespace
}  // namespace qvcom
