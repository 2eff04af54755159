// The error text buffer a bound module fills: read up to its first zero byte, and never past its
// last byte but one when the module leaves no zero byte.
#include "framework/bindings/error_text_buffer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ErrorTextBufferTest, ReadsUpToTheFirstZeroAndNeverPastTheLastByteButOne) {
  ErrorTextBuffer<8> buffer;
  EXPECT_EQ(buffer.Text(), "");
  std::memcpy(buffer.text, "ab\0cd", 5);
  EXPECT_EQ(buffer.Text(), "ab");
  std::memset(buffer.text, 'x', sizeof buffer.text);  // no zero byte at all
  EXPECT_EQ(buffer.Text(), "xxxxxxx");
}

}  // namespace
