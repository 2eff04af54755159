// The program's console: the terminal's character set from the locale variables, a typed line
// without its line end, and the command line with its --console.
#include "manager/app/console_text.h"

#include <gtest/gtest.h>

#include <sstream>

#include "manager/app/command_line.h"

namespace {

TEST(ConsoleTextTest, TheFirstLocaleVariableSetNamesTheTerminalsCharacterSet) {
  struct Case {
    std::map<std::string, std::string> environment;
    bool utf8;
  };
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

TEST(ConsoleTextTest, AReadLineLosesItsLineEnd) {
  std::istringstream in("hsuser01\r\nLogin#2026\n");
  std::string line;
  ASSERT_TRUE(ReadInputLine(in, line, false));
  EXPECT_EQ(line, "hsuser01");
  ASSERT_TRUE(ReadInputLine(in, line, true));  // not a terminal: read as it is
  EXPECT_EQ(line, "Login#2026");
  EXPECT_FALSE(ReadInputLine(in, line, true));
}

TEST(CommandLineTest, ConsoleKeepsTheProgramWithoutItsWindow) {
  std::string error;
  const auto options = ParseCommandLine({"--console", "--start-service"}, error);
  ASSERT_TRUE(options.has_value()) << error;
  EXPECT_TRUE(options->console);
  EXPECT_TRUE(options->start_service);
  EXPECT_FALSE(ParseCommandLine({"--window"}, error).has_value());
}

}  // namespace
