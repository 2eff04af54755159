// The terminal's character set as the locale names it: UTF-8 where the locale says nothing of the
// bytes above 127 or is a UTF-8 one not installed, a character's length and columns, and a
// character set that is not installed refused with words that name it.
#include "tools/run_command/terminal_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TerminalEncodingTest, ReadsUtf8WhereTheLocaleSaysNothingElse) {
  for (const char* name : {"C", "POSIX", "C.UTF-8", "xx_YY.utf8", "xx_YY"}) {
    SCOPED_TRACE(name);
    const TerminalEncoding encoding{std::string(name)};
    ASSERT_TRUE(encoding.editable()) << encoding.refusal();
    EXPECT_EQ(encoding.CharacterLength("\xe4\xb8\xad!"), 3u);  // 中
    EXPECT_EQ(encoding.CharacterLength("\xe4\xb8"), 0u);       // not whole yet
    EXPECT_EQ(encoding.CharacterLength("\xff"
                                       "a"),
              1u);  // no character
    EXPECT_EQ(encoding.Columns("\xe4\xb8\xad"), 2);
    EXPECT_EQ(encoding.Columns("a"), 1);
    EXPECT_EQ(encoding.Columns("\xcc\x81"), 0);  // a combining acute accent
  }
}

TEST(TerminalEncodingTest, ACharacterSetNotInstalledIsRefused) {
  const TerminalEncoding encoding{std::string("zz_ZZ.NOSUCHSET")};
  EXPECT_FALSE(encoding.editable());
  EXPECT_EQ(encoding.refusal(),
            "the terminal's character set NOSUCHSET (the locale zz_ZZ.NOSUCHSET) is not installed "
            "here (locale -a lists those that are), so the prompt cannot tell its characters "
            "apart");
}

}  // namespace
