// The program's command line with its --console.
#include "manager/app/command_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CommandLineTest, ConsoleKeepsTheProgramWithoutItsWindow) {
  std::string error;
  const auto options = ParseCommandLine({"--console", "--start-service"}, error);
  ASSERT_TRUE(options.has_value()) << error;
  EXPECT_TRUE(options->console);
  EXPECT_TRUE(options->start_service);
  // A refused option yields no value at all rather than partly filled options, so callers must
  // test the result before reading it.
  EXPECT_FALSE(ParseCommandLine({"--window"}, error).has_value());
}

}  // namespace
