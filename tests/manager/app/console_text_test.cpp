// The program's console: the terminal's character set from the locale variables, and the command
// line with its --console.
#include "manager/app/console_text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "manager/app/command_line.h"

namespace {

TEST(ConsoleTextTest, TheFirstLocaleVariableSetNamesTheTerminalsCharacterSet) {
  struct Case {
    std::map<std::string, std::string> environment;
    bool utf8;
  };
  // The order is LC_ALL, LC_CTYPE, LANG. LC_ALL=C therefore beats a UTF-8 LANG, while an empty
  // LC_ALL counts as unset and leaves the choice to LC_CTYPE. Both spellings, UTF-8 and utf8, are
  // accepted, and no variable at all means not UTF-8.
  const Case cases[] = {
      {{}, false},
      {{{"LANG", "en_US.UTF-8"}}, true},
      {{{"LANG", "zh_CN.utf8"}}, true},
      {{{"LANG", "zh_CN.GBK"}}, false},
      {{{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}}, false},
      {{{"LC_ALL", ""}, {"LC_CTYPE", "C.UTF-8"}, {"LANG", "C"}}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConsoleIsUtf8(c.environment), c.utf8) << c.environment.size();
  }
}

TEST(CommandLineTest, ConsoleKeepsTheProgramWithoutItsWindow) {
  std::string error;
  const auto options = ParseCommandLine({"--console", "--start-service"}, error);
  // Has to be an ASSERT: it leaves the test before an empty optional is dereferenced below.
  ASSERT_TRUE(options.has_value()) << error;
  EXPECT_TRUE(options->console);
  EXPECT_TRUE(options->start_service);
  EXPECT_FALSE(ParseCommandLine({"--window"}, error).has_value());
}

}  // namespace
