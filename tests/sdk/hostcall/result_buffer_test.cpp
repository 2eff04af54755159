// Result buffers: the copy with its zero byte, the capacity that a text must fit, and the
// allocated buffer of the C interface.
#include "sdk/hostcall/result_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/types/t_exception.h"

namespace {

// Returns the message of the TException, or empty text when the fill succeeds. Any other exception
// type passes through and fails the test.
std::string Raised(char* buffer, size_t capacity, const QVString& text) {
  try {
    FillResultBuffer(buffer, capacity, text);
  } catch (const TException& e) {
    return e.GetMessage();
  }
  return std::string();
}

TEST(ResultBufferTest, FillCopiesTheTextWithItsZeroByteInsideTheCapacity) {
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(FillResultBuffer(buffer, sizeof buffer, "abc"), 3);
  // The explicit length of 5 compares past the zero byte: the 'x' after it shows that the fill
  // wrote four bytes only.
  EXPECT_EQ(std::string(buffer, 5), std::string("abc\0x", 5));
  // Seven characters and the zero byte use exactly the 8 bytes, the longest text that fits.
  EXPECT_EQ(FillResultBuffer(buffer, sizeof buffer, "1234567"), 7);
  EXPECT_EQ(std::string(buffer), "1234567");
  EXPECT_EQ(FillResultBuffer(buffer, 1, ""), 0);
  EXPECT_EQ(buffer[0], '\0');
}

TEST(ResultBufferTest, ATextThatDoesNotFitFailsWithAMessageAndLeavesAnEmptyText) {
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  // Eight characters would need 9 bytes with the zero byte.
  EXPECT_EQ(Raised(buffer, sizeof buffer, "12345678"), ResultBufferTooSmallMessage(8, 8));
  EXPECT_EQ(ResultBufferTooSmallMessage(8, 8),
            "[ResultBuffer] The result of 8 bytes does not fit a buffer of 8 bytes.");
  EXPECT_EQ(buffer[0], '\0');
  // The second byte is untouched, so no part of the text was copied before the failure.
  EXPECT_EQ(buffer[1], 'x');
  // Even an empty text needs one byte for its zero.
  EXPECT_EQ(Raised(buffer, 0, ""), ResultBufferTooSmallMessage(0, 0));
  // A null buffer counts as capacity 0, whatever capacity is passed.
  EXPECT_EQ(Raised(nullptr, 100, "a"), ResultBufferTooSmallMessage(1, 0));
}

TEST(ResultBufferTest, NewAllocatesTheLengthPlusOne) {
  // The old pointer value must be ignored, as this one is not a usable address.
  char* buffer = reinterpret_cast<char*>(1);
  EXPECT_EQ(NewResultBuffer(buffer, ""), 0);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer[0], '\0');
  // The caller owns the buffer and releases it with delete[] before the variable is reused.
  delete[] buffer;

  const QVString text(std::string("a\0b", 3));
  EXPECT_EQ(NewResultBuffer(buffer, text), 3);
  EXPECT_EQ(std::string(buffer, 4), std::string("a\0b\0", 4));
  delete[] buffer;
}

}  // namespace
