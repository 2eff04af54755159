// The LZW stream against golden vectors, the width bump and the flush as they appear in the code
// sequence, round trips, and the expander's refusal of malformed streams.
#include "comm/compression/lzw_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bombs/peak_memory.h"
#include "support/hex_bytes.h"

namespace qvcom {
namespace {

using comm_test::HexBytes;
using comm_test::ToHex;

std::string Compress(const std::string& input) {
  return CLzwCodec(CLzwCodec::kCompress, input).Compress();
}
std::string Expand(const std::string& stream) {
  return CLzwCodec(CLzwCodec::kExpand, stream).Expand();
}

// The test's own view of the stream: codes read bit by bit, most significant bit first, the
// width following the bump (257) and flush (258) codes, up to the end code (included).
std::vector<uint32_t> ReadCodes(const std::string& stream) {
  std::vector<uint32_t> codes;
  size_t bit = 0;
  int width = 9;
  while (codes.empty() || codes.back() != 256) {
    uint32_t code = 0;
    for (int i = 0; i < width; ++i, ++bit) {
      const auto byte = static_cast<uint8_t>(stream.at(bit / 8));
      code = (code << 1) | ((byte >> (7 - bit % 8)) & 1);
    }
    codes.push_back(code);
    if (code == 257) ++width;
    if (code == 258) width = 9;
  }
  return codes;
}

// Hand-made streams: codes of given widths packed most significant bit first.
class StreamBuilder {
 public:
  StreamBuilder& Code(uint32_t code, int width = 9) {
    for (int i = width - 1; i >= 0; --i) bits_.push_back((code >> i) & 1);
    return *this;
  }
  std::string Bytes() const {
    std::string bytes((bits_.size() + 7) / 8, '\0');
    for (size_t i = 0; i < bits_.size(); ++i) {
      if (bits_[i]) bytes[i / 8] = static_cast<char>(bytes[i / 8] | (0x80 >> (i % 8)));
    }
    return bytes;
  }

 private:
  std::vector<int> bits_;
};

// Bytes with no repeated pair for a long time, so that every code is a new string's.
std::string NoisyBytes(size_t size) {
  std::string bytes(size, '\0');
  uint32_t state = 12345;
  for (char& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<char>(state >> 23);
  }
  return bytes;
}

std::string StatementText(size_t size) {
  std::string text;
  for (int line = 0; text.size() < size; ++line) {
    text += "20240115 TRANSFER " + std::to_string(100000 + line * 37) + " CNY " +
            std::to_string(line % 997) + ".00 ACCOUNT 6225" + std::to_string(line % 13) + "\r\n";
  }
  text.resize(size);
  return text;
}

struct Vector {
  const char* input;
  const char* stream;
};

TEST(LzwCodecTest, GoldenVectors) {
  const Vector vectors[] = {
      {"", "80 40 00"},                  // codes 256, 256
      {"AAAA", "20 C0 C8 30 00"},        // codes 65, 259, 65, 256
      {"ABABABA", "20 90 A0 70 58 00"},  // codes 65, 66, 259, 261, 256
  };
  for (const Vector& v : vectors) {
    EXPECT_EQ(ToHex(Compress(v.input)), ToHex(HexBytes(v.stream))) << v.input;
    EXPECT_EQ(Expand(HexBytes(v.stream)), v.input) << v.input;
  }
}

TEST(LzwCodecTest, WidthBumpsBeforeTheFirstTenBitCodeAndFlushRestartsAtNineBits) {
  const std::string stream = Compress(NoisyBytes(200000));
  const std::vector<uint32_t> codes = ReadCodes(stream);
  // Every code written adds one string: 259 to 511 are 253 strings, then comes the bump.
  ASSERT_GT(codes.size(), 253u);
  EXPECT_EQ(std::count(codes.begin(), codes.begin() + 253, 257u), 0);
  EXPECT_EQ(codes[253], 257u);
  // The dictionary fills at 32767: 32509 strings and 6 bumps (to 10 ... 15 bits), then the flush.
  ASSERT_GT(codes.size(), 32515u);
  EXPECT_EQ(std::count(codes.begin(), codes.begin() + 32515, 257u), 6);
  EXPECT_EQ(codes[32515], 258u);
  EXPECT_LT(codes[32516], 256u);  // read with 9 bits again
  EXPECT_EQ(codes[32516 + 253], 257u);
  EXPECT_EQ(Expand(stream), NoisyBytes(200000));
}

TEST(LzwCodecTest, RoundTrips) {
  std::string everyByte;
  for (int i = 0; i < 256; ++i) everyByte += static_cast<char>(i);
  const std::string inputs[] = {
      "x",
      everyByte,
      std::string(100000, 'A'),  // strings defined at the step that uses them
      NoisyBytes(300000),        // several flushes
      StatementText(1 << 20),
  };
  for (const std::string& input : inputs) {
    EXPECT_EQ(Expand(Compress(input)), input) << input.size();
  }
}

TEST(LzwCodecTest, AStreamCutBeforeItsEndCodeExpandsToNothing) {
  const std::string stream = Compress(StatementText(3000));
  ASSERT_FALSE(Expand(stream).empty());
  for (size_t length = 0; length < stream.size(); ++length) {
    ASSERT_EQ(Expand(stream.substr(0, length)), "") << length;
  }
}

TEST(LzwCodecTest, TheWrongDirectionGivesNothing) {
  EXPECT_EQ(CLzwCodec(CLzwCodec::kExpand, "AAAA").Compress(), "");
  EXPECT_EQ(CLzwCodec(CLzwCodec::kCompress, HexBytes("20 C0 C8 30 00")).Expand(), "");
}

struct MalformedCase {
  const char* name;
  std::string stream;
  std::string expanded;
};

TEST(LzwCodecTest, MalformedStreamsExpandToNothing) {
  StreamBuilder tooWide;
  tooWide.Code('A');
  for (int width = 9; width <= 16; ++width) tooWide.Code(257, width);
  tooWide.Code('B', 17).Code(256, 17);
  StreamBuilder widest;
  widest.Code('A');
  for (int width = 9; width <= 15; ++width) widest.Code(257, width);
  widest.Code('B', 16).Code(256, 16);

  const MalformedCase cases[] = {
      {"a code above the next free one", StreamBuilder().Code('A').Code(300).Code(256).Bytes(), ""},
      {"a code equal to the next free one", StreamBuilder().Code('A').Code(259).Code(256).Bytes(),
       "AAA"},
      {"a first code that is no byte", StreamBuilder().Code(300).Code(256).Bytes(), ""},
      {"a first code after a flush that is no byte",
       StreamBuilder().Code('A').Code(258).Code(259).Code(256).Bytes(), ""},
      {"a width of 17 bits", tooWide.Bytes(), ""},
      {"a width of 16 bits", widest.Bytes(), "AB"},
      {"no end code", StreamBuilder().Code('A').Code('B').Bytes(), ""},
  };
  for (const MalformedCase& c : cases) EXPECT_EQ(Expand(c.stream), c.expanded) << c.name;
}

TEST(LzwCodecTest, AnExpansionBeyondSixtyFourMegabytesGivesNothingAndNeverHoldsMore) {
  // Each code names the string defined at its own step, one byte longer than the last: a full
  // dictionary of n codes expands to about n * n / 2 bytes, 528 MB for the 32509 codes between
  // two flushes. Two such dictionaries make a stream of 114 KB that would expand to 1 GB.
  StreamBuilder bomb;
  for (int round = 0; round < 2; ++round) {
    int width = 9;
    uint32_t limit = 511;
    bomb.Code('A', width);
    for (uint32_t next = 259; next <= 32767;) {
      bomb.Code(next++, width);
      if (next > limit && next <= 32767) {
        bomb.Code(257, width);
        ++width;
        limit = limit * 2 + 1;
      }
    }
    bomb.Code(258, width);
  }
  bomb.Code('A').Code(256);
  const std::string stream = bomb.Bytes();
  ASSERT_LT(stream.size(), 128u * 1024);

  const bombs::PeakGrowth peak;
  EXPECT_EQ(Expand(stream), "");
  // The output is bounded before it is allocated: 64 MB (and, under the address sanitizer, its
  // shadow), never the gigabyte, nor copies of the output as it grows.
  EXPECT_LT(peak.Growth(), 96u * 1024 * 1024);
}

}  // namespace
}  // namespace qvcom
