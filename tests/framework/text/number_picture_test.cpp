// Number pictures, including the refused numbers that do not fit, and the small conversions.
#include "framework/text/number_picture.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/types/t_exception.h"

namespace {

// The first number of a picture is the total width and the second the decimals, with no point
// written: 123.45 in 7D4 gives 123 and 4500. A minus sign uses one place, so -1.5 becomes "-",
// "01", "5000". Extra decimals are cut, not rounded: 12.345678 in 5D2 ends in 34.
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
  // The sign counts towards the width: -123 in 5D2 would need 1 + 3 + 2 = 6 places, and -.5 in 2D2
  // would need 3.
  for (const auto& [number, picture] : {std::pair{"1234", "5D2"}, std::pair{"-123", "5D2"},
                                        std::pair{"12345.1", "7D4"}, std::pair{"-.5", "2D2"}}) {
    try {
      FormatNumberByPicture(number, picture);
      // Reached when no exception came, which fails the test.
      ADD_FAILURE() << number << " " << picture;
    } catch (const TException& error) {
      EXPECT_EQ(error.GetMessage(), std::string(number) + " does not fit the picture " + picture);
    }
  }
}

TEST(NumberPictureTest, SmallConversions) {
  EXPECT_EQ(TextToInt("0x1A"), 26);
  EXPECT_EQ(TextToInt("0X1a"), 26);
  EXPECT_EQ(TextToInt("0x"), 0);
  EXPECT_EQ(TextToInt("12ab"), 12);
  EXPECT_EQ(TextToInt("-7"), -7);
  // Written as a subtraction because 2147483648 does not fit an int before the minus is applied.
  EXPECT_EQ(IntToString(-2147483647 - 1), "-2147483648");
  EXPECT_DOUBLE_EQ(TextToDouble(" 2.5e1x"), 25.0);
  EXPECT_DOUBLE_EQ(TextToDouble("x"), 0.0);
}

}  // namespace
