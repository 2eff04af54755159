/*
 * Checks that text appended in pieces to chunked buffers comes back byte for byte, whichever chunk
 * boundaries it crosses. Tiny constructor sizes, the first chunk's and then that of later ones,
 * force growth after a few bytes. TGdmStringBuffer is also given numbers and whole buffers, and
 * its copies must own their chunks.
 */
#include "types/t_string_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TStringBuffer, ChainsChunksWithoutMovingBytes) {
  TStringBuffer buffer(4, 3);
  const std::string seven("ab\0defg", 7);  // a NUL byte is carried like any other
  buffer.Append(seven);
  EXPECT_EQ(buffer.ExtraChunks(), 2);  // first full with 4, second full with 3, third empty
  EXPECT_EQ(buffer.CountInChunk(), 0);
  EXPECT_EQ(buffer.GetLength(), 7);
  EXPECT_EQ(buffer.ToString(), seven);

  buffer << 'h' << std::string("ij");
  buffer += "k";
  EXPECT_EQ(buffer.GetLength(), 11);
  EXPECT_EQ(buffer.ToString(), seven + "hijk");

  buffer.Clear();
  EXPECT_EQ(buffer.GetLength(), 0);
  EXPECT_EQ(buffer.ExtraChunks(), 0);
  EXPECT_EQ(buffer.ToString(), "");
  buffer << "xyz";
  EXPECT_EQ(buffer.ToString(), "xyz");
}

TEST(TStringBuffer, LongTextRoundTrips) {
  TStringBuffer buffer(5120, 3072);
  std::string text;
  // Steps of 7 wrapped to a byte run through all 256 values, NUL included. The text fills 5120 + 4
  // * 3072 = 17408 bytes and leaves 2592 for a fifth later chunk.
  for (int i = 0; i < 20000; ++i) text.push_back(static_cast<char>(i * 7));
  buffer << text;
  EXPECT_EQ(buffer.GetLength(), 20000);
  EXPECT_EQ(buffer.ToString(), text);
}

TEST(TGdmStringBuffer, AppendsNumbersAndOtherBuffers) {
  TGdmStringBuffer buffer;
  // Doubles are cut toward zero, so -2.75 gives -2, not -3, and values beyond 32 bits stop at the
  // nearer limit.
  buffer << int32_t{-42} << ' ' << 2.75 << ' ' << -2.75 << ' ' << 1e12 << ' ' << -1e12;
  buffer += 'x';
  EXPECT_EQ(buffer.ToString(), "-42 2 -2 2147483647 -2147483648x");

  TStringBuffer other(2, 2);
  other << "tail";
  buffer << other;
  EXPECT_TRUE(buffer.ToString().ends_with("xtail"));
}

TEST(TGdmStringBuffer, CopiesDeeply) {
  TGdmStringBuffer original(2, 2);
  original << "abcdef";
  TGdmStringBuffer copy(original);
  TGdmStringBuffer assigned;
  assigned << "old";
  assigned = original;
  // Clearing and refilling the source would show in both copies if they shared its chunks.
  original.Clear();
  original << "z";
  EXPECT_EQ(copy.ToString(), "abcdef");
  EXPECT_EQ(assigned.ToString(), "abcdef");
  const TGdmStringBuffer& same = assigned;
  assigned = same;
  EXPECT_EQ(assigned.ToString(), "abcdef");
  EXPECT_EQ(original.ToString(), "z");
}

}  // namespace
