// The typed appends to a bare buffer use the packet's big-endian form.
#include "comm/codec/string_buffer_ops.h"

#include <gtest/gtest.h>

#include "support/hex_bytes.h"

namespace qvcom {
namespace {

TEST(StringBufferOpsTest, AppendsIntegersBigEndianAndTextsAsTheyAre) {
  TStringBuffer buffer(5120, 3072);
  AppendInt64(buffer, 0x0102030405060708LL);
  AppendText(buffer, std::string("a\0b", 3));
  AppendInt64(buffer, -1);
  EXPECT_EQ(comm_test::ToHex(BufferText(buffer)),
            "01 02 03 04 05 06 07 08 61 00 62 FF FF FF FF FF FF FF FF");
}

}  // namespace
}  // namespace qvcom
