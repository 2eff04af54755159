// Buffers handed out by the exports: one byte longer than their content and zero-filled behind
// it, released one by one or as an array with null elements.
#include "comm/state/com_buffers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ComBuffersTest, BufferHoldsTheBytesAndAZero) {
  const std::string bytes("a\0b", 3);
  char* buffer = qvcom::NewComBuffer(bytes);
  EXPECT_EQ(std::string(buffer, 3), bytes);
  EXPECT_EQ(buffer[3], '\0');
  qvcom::FreeComBuffer(buffer);
  char* empty = qvcom::NewComBuffer("");
  EXPECT_EQ(empty[0], '\0');
  qvcom::FreeComBuffer(empty);
  qvcom::FreeComBuffer(nullptr);
}

TEST(ComBuffersTest, ArrayIsReleasedWithItsElements) {
  // Released under the address sanitizer: a leak or a double release fails the test.
  char** array = qvcom::NewComBufferArray(3);
  EXPECT_EQ(array[1], nullptr);
  array[0] = qvcom::NewComBuffer("first");
  array[2] = qvcom::NewComBuffer("third");
  qvcom::FreeComBufferArray(array, 3);
  qvcom::FreeComBufferArray(qvcom::NewComBufferArray(0), 0);
  qvcom::FreeComBufferArray(qvcom::NewComBufferArray(2), -1);
  qvcom::FreeComBufferArray(nullptr, 5);
}

}  // namespace
