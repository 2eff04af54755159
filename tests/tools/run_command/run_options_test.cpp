// The run program's command line as the script hands it over.
#include "tools/run_command/run_options.h"

#include <gtest/gtest.h>

namespace {

// Passes argument lists and environment pairs straight to ParseRunOptions, starting no process,
// and compares the options or the error text that come back. An empty result means refusal, with
// the reason in error.
TEST(RunOptionsTest, TakesTheScriptsHandOver) {
  std::string error;
  const auto options = ParseRunOptions(
      {"--install", "/opt/QvSdk", "--port", "18080", "--demo-bank", "/b/qvhostsim", "--pki",
       "/b/test_pki", "--pin-file", "/b/test_pki/user_pin", "--", "--console", "--login"},
      {{"QVSDK_DEMO_CHECK", "1"}, {"QVSDK_DEMO_BANK_ARGS", " --reply-delay-file  /tmp/d "}}, error);
  // Ends the test here on a refusal, since the lines below dereference the result.
  ASSERT_TRUE(options) << error;
  // The folder was given without its closing slash; parsing adds it.
  EXPECT_EQ(options->install_dir, "/opt/QvSdk/");
  EXPECT_EQ(options->port, 18080);
  EXPECT_EQ(options->demo_bank, "/b/qvhostsim");
  EXPECT_EQ(options->pki_dir, "/b/test_pki");
  EXPECT_EQ(options->pin_file, "/b/test_pki/user_pin");
  EXPECT_TRUE(options->demo_check);
  // The leading blank and the double blank in the value yield no empty arguments.
  EXPECT_EQ(options->demo_bank_arguments,
            (std::vector<std::string>{"--reply-delay-file", "/tmp/d"}));
  // The "--" itself is dropped.
  EXPECT_EQ(options->manager_arguments, (std::vector<std::string>{"--console", "--login"}));
}

TEST(RunOptionsTest, RefusesWhatCannotRun) {
  struct RefusedCase {
    std::vector<std::string> arguments;
    const char* error;
  };
  // 80x has digits followed by a letter, and 70000 is above 65535, the highest port.
  const RefusedCase cases[] = {
      {{"--install", "/i"}, "--port needs a port number"},
      {{"--install", "/i", "--port", "80x"}, "--port needs a port number"},
      {{"--install", "/i", "--port", "70000"}, "--port needs a port number"},
      {{"--port", "1"}, "--install needs the installation folder"},
      {{"--install", "/i", "--port", "1", "--demo-bank", "/b"}, "--demo-bank needs --pki"},
      {{"--install"}, "--install needs a value"},
      {{"--verbose"}, "unknown argument --verbose"},
  };
  for (const RefusedCase& refused : cases) {
    // Fresh for each case, so an earlier case's text cannot match.
    std::string error;
    EXPECT_FALSE(ParseRunOptions(refused.arguments, {}, error));
    EXPECT_EQ(error, refused.error);
  }
}

TEST(RunOptionsTest, TheCheckNeedsNothingElse) {
  std::string error;
  // Without --check-free, a missing --install or --port is refused.
  const auto options = ParseRunOptions({"--check-free"}, {}, error);
  ASSERT_TRUE(options) << error;
  EXPECT_TRUE(options->check_free);
}

}  // namespace
