// QVStringBuffer and TStringBuffer: chunk growth, length, text, clearing and copying.
#include <gtest/gtest.h>

#include <string>

#include "framework/types/chunk_chain.h"
#include "framework/types/qv_string_buffer.h"
#include "framework/types/t_string_buffer.h"

namespace {

TEST(QVStringBufferTest, GrowsByChunksAndKeepsEveryByte) {
  QVStringBuffer buffer(4, 2);
  buffer << "abc";
  buffer.Append('d');
  EXPECT_EQ(buffer.GetLength(), 4);  // first chunk full, one extra chunk begun
  // The 'e' and the NUL fill the two-byte extra chunk, so a second one begins and takes the 'g'.
  // The explicit length 3 keeps the literal from ending at the NUL.
  buffer += std::string("e\0g", 3);
  EXPECT_EQ(buffer.GetLength(), 7);  // 4 + 1 * 2 + 1
  EXPECT_EQ(buffer.ToString(), std::string("abcde\0g", 7));
  buffer.Clear();
  EXPECT_EQ(buffer.GetLength(), 0);
  EXPECT_EQ(buffer.ToString(), "");
  buffer << "x"
         << "yz";
  EXPECT_EQ(buffer.ToString(), "xyz");
}

TEST(QVStringBufferTest, LongTextsAcrossManyChunks) {
  QVStringBuffer buffer(20480, 10240);
  std::string expected;
  // The pieces come to 18890 digits and 5000 commas, 23890 bytes. The first chunk is full exactly
  // after "4317,", and the other 3410 bytes go to the extra chunk.
  for (int i = 0; i < 5000; ++i) {
    const std::string piece = std::to_string(i) + ",";
    buffer << piece;
    expected += piece;
  }
  EXPECT_EQ(buffer.GetLength(), static_cast<int>(expected.size()));
  EXPECT_EQ(buffer.ToString(), expected);
}

// Exposes the chain's counters, which the buffer keeps to itself.
class ProbedBuffer : public TStringBuffer {
 public:
  using TStringBuffer::Init;
  using TStringBuffer::TStringBuffer;
};

TEST(ChunkChainTest, AFullChunkGetsItsSuccessorAtOnce) {
  qv::detail::ChunkChain chain(4, 3);
  chain.Append("1234", 4);
  EXPECT_EQ(chain.ExtraChunks(), 1);
  EXPECT_EQ(chain.Count(), 0);
  EXPECT_EQ(chain.Length(), 4u);
  chain.Append("567", 3);  // first chunk 4 bytes, second full with 3, third empty
  EXPECT_EQ(chain.ExtraChunks(), 2);
  EXPECT_EQ(chain.Count(), 0);
  EXPECT_EQ(chain.Length(), 7u);
  std::string text(7, '\0');
  // CopyTo is given no size, so the target must already have room for Length() bytes, 7 here.
  chain.CopyTo(text.data());
  EXPECT_EQ(text, "1234567");
}

TEST(TStringBufferTest, SevenBytesInChunksOfFourAndThree) {
  TStringBuffer buffer(4, 3);
  for (char c : std::string("1234567")) buffer.Append(c);
  EXPECT_EQ(buffer.ExtraChunks(), 2);  // first full with 4, second full with 3, third empty
  EXPECT_EQ(buffer.CountInChunk(), 0);
  EXPECT_EQ(buffer.GetLength(), 7);
  EXPECT_EQ(buffer.ToString(), "1234567");
  // These three bytes fill the third chunk, so the "!" that follows is the first byte of a fourth.
  buffer << 'x' << std::string("yz");
  buffer += "!";
  EXPECT_EQ(buffer.ToString(), "1234567xyz!");
  buffer.Clear();
  EXPECT_EQ(buffer.GetLength(), 0);
  buffer.Append("after");
  EXPECT_EQ(buffer.ToString(), "after");
}

TEST(TStringBufferTest, InitStartsAnEmptyBufferWithoutLeaking) {
  ProbedBuffer buffer(4, 3);
  buffer.Append("abcdefgh");
  // Init drops the eight bytes held and takes the new sizes: "abc" then fills a first chunk of 2
  // and puts one byte in the next.
  buffer.Init(2, 2);
  EXPECT_EQ(buffer.GetLength(), 0);
  buffer.Append("abc");
  EXPECT_EQ(buffer.ToString(), "abc");
}

TEST(TStringBufferTest, CopiesAreDeepAndIndependent) {
  // The store's build used to copy the chunk pointers, so that two buffers freed one chain twice.
  TGdmStringBuffer original(4, 3);
  // Seven bytes fill both chunks exactly, so a copy must also continue at the right place: each
  // buffer then writes its own letter at offset 7.
  original << "abcdefg";
  TGdmStringBuffer copy = original;
  copy << "h";
  original << "X";
  EXPECT_EQ(copy.ToString(), "abcdefgh");
  EXPECT_EQ(original.ToString(), "abcdefgX");
  TGdmStringBuffer assigned;
  assigned << "old";
  assigned = original;
  original.Clear();
  EXPECT_EQ(assigned.ToString(), "abcdefgX");
  // Freeing the target's chunks before copying would destroy the source here, as both are one
  // object.
  assigned = assigned;
  EXPECT_EQ(assigned.ToString(), "abcdefgX");
}

TEST(TStringBufferTest, StoreBuildAppendsNumbersAndBuffers) {
  TGdmStringBuffer buffer;
  // Converting a double outside the int32_t range is undefined in C++, so 1e12 has to be limited
  // before any cast.
  buffer << int32_t{-42} << ' ' << 2.75 << ' ' << -2.75 << ' ' << 1e12 << ' ' << -1e12;
  char ch = ';';
  buffer += ch;
  buffer += std::string("s");
  EXPECT_EQ(buffer.ToString(), "-42 2 -2 2147483647 -2147483648;s");
  TStringBuffer other(8, 8);
  other << "tail";
  buffer << other;
  EXPECT_EQ(buffer.ToString(), "-42 2 -2 2147483647 -2147483648;stail");
}

TEST(TStringBufferTest, SizesBelowOneStillHoldEveryByte) {
  // A chunk without room could never take a byte, so sizes below one cannot be used as given.
  TStringBuffer buffer(0, -5);
  buffer.Append("abc");
  EXPECT_EQ(buffer.ToString(), "abc");
  EXPECT_EQ(buffer.GetLength(), 3);
}

}  // namespace
