/*
 * Checks that a CR LF pair or a lone CR becomes the first code and a lone LF the second, or the
 * first when just one is given.
 */
#include "framework/text/return_codes.h"

#include <gtest/gtest.h>

namespace {

TEST(ConvertReturnToCode, PairsAndLoneBreaks) {
  EXPECT_EQ(ConvertReturnToCode("a\r\n\rb\nc", "X", "Y"), "aXXbYc");
  EXPECT_EQ(ConvertReturnToCode("a\r\n\rb\nc", "Z"), "aZZbZc");
  EXPECT_EQ(ConvertReturnToCode("\r", "X", "Y"), "X");
  EXPECT_EQ(ConvertReturnToCode("\n\r", "X", "Y"), "YX");
  EXPECT_EQ(ConvertReturnToCode("", "X", "Y"), "");
  EXPECT_EQ(ConvertReturnToCode(std::string("a\0b", 3), "X", "Y"), std::string("a\0b", 3));
}

}  // namespace
