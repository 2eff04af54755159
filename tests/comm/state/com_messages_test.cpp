// A message with values that goes inside another text has its values put in place first.
#include "comm/state/com_messages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ComMessagesTest, AFilledMessageHasItsValuesInPlaceOrInParentheses) {
  struct Case {
    std::string message;
    std::string filled;
  };
  const Case cases[] = {
      // Markers filled in order; the template's closing " ;" carries the first value.
      {"QVCM196 name:%1 ;../evil.ini", "QVCM196 name:../evil.ini"},
      {"QVCM164 server %1, client %2 ;a ;b", "QVCM164 server a, client b"},
      // A value without its marker is appended in parentheses.
      {"QVCM136 download failed. ;SysProp\\x.ini", "QVCM136 download failed.(SysProp\\x.ini)"},
      // The template alone, without values: its markers stay as the template has them.
      {"QVCM162 invalid:%1 ;", "QVCM162 invalid:%1"},
      // A text without values is unchanged.
      {"no such server file: collectFile\\absent.ini", "no such server file: collectFile\\absent.ini"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qvcom::FilledComMessage(c.message), c.filled) << c.message;
  }
}

TEST(ComMessagesTest, TheMessagesMadeWithValuesComeBackFilled) {
  const std::string made = qvcom::ComMessageWith("QVCM196", {"../evil.ini"});
  const std::string filled = qvcom::FilledComMessage(made);
  EXPECT_EQ(filled.find("%1"), std::string::npos) << filled;
  EXPECT_EQ(filled.substr(filled.size() - 11), "../evil.ini") << filled;
  EXPECT_EQ(filled.rfind("QVCM196 ", 0), 0u) << filled;
}

}  // namespace
