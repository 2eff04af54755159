// The console's character set: the first locale variable set names it; GBK texts reach a UTF-8
// terminal converted.
#include "qvplatform/console_text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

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
    EXPECT_EQ(platform::ConsoleIsUtf8(c.environment), c.utf8) << c.environment.size();
  }
}

}  // namespace
