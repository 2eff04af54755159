// Number pictures, including the refused numbers that do not fit, and the small conversions.
#include "framework/text/number_picture.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/types/t_exception.h"

namespace {

TEST(NumberPictureTest, NumbersInPictures) {
  struct Case {
    std::string number;
    std::string picture;
    std::string digits;
  };
  const Case cases[] = {
      {"123.45", "7D4", "1234500"}, {"-1.5", "7D4", "-015000"},    {"3.25%", "5D2", "00325"},
      {"0", "7D4", "0000000"},      {"000", "7D4", "0000000"},     {"", "7D4", "0000000"},
      {"-0", "7D4", "0000000"},     {"12.345678", "5D2", "01234"}, {".5", "5D2", "00050"},
      {"  123 ", "5D2", "12300"},   {"-99.9", "5D2", "-9990"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatNumberByPicture(c.number, c.picture), c.digits) << c.number << " " << c.picture;
  }
}

TEST(NumberPictureTest, IntegerPartsThatDoNotFitAreRefused) {
  for (const auto& [number, picture] : {std::pair{"1234", "5D2"}, std::pair{"-123", "5D2"},
                                        std::pair{"12345.1", "7D4"}, std::pair{"-.5", "2D2"}}) {
    try {
      FormatNumberByPicture(number, picture);
      ADD_FAILURE() << number << " " << picture;
    } catch (const TException& error) {
      EXPECT_EQ(error.GetMessage(), std::string(number) + " does not fit the picture " + picture);
    }
  }
}

// A picture's counts size the result: a count beyond a host amount's 15 digits, or below zero,
// is refused before it can allocate or overflow, whatever the number (the empty one included).
TEST(NumberPictureTest, PicturesWiderThanAHostAmountAreRefused) {
  for (const std::string picture : {"2147483000D0", "2147483647D-2", "16D2", "15D16", "7D-1",
                                    "-1D0", "-5", "16", "0x7FFFFFFFD0"}) {
    for (const std::string number : {"1", "", "-2.5"}) {
      try {
        FormatNumberByPicture(number, picture);
        ADD_FAILURE() << number << " " << picture;
      } catch (const TException& error) {
        EXPECT_EQ(error.GetMessage(),
                  "the picture " + picture + " is not a field of at most 15 digits");
      }
    }
  }
  EXPECT_EQ(FormatNumberByPicture("-1.5", "15D2"), "-00000000000150");
  EXPECT_EQ(FormatNumberByPicture("", "15D15"), std::string(15, '0'));
  EXPECT_EQ(FormatNumberByPicture(".25", "15"), "250000000000000");
}

TEST(NumberPictureTest, SmallConversions) {
  EXPECT_EQ(TextToInt("0x1A"), 26);
  EXPECT_EQ(TextToInt("0X1a"), 26);
  EXPECT_EQ(TextToInt("0x"), 0);
  EXPECT_EQ(TextToInt("12ab"), 12);
  EXPECT_EQ(TextToInt("-7"), -7);
  EXPECT_EQ(IntToString(-2147483647 - 1), "-2147483648");
  EXPECT_DOUBLE_EQ(TextToDouble(" 2.5e1x"), 25.0);
  EXPECT_DOUBLE_EQ(TextToDouble("x"), 0.0);
}

}  // namespace
