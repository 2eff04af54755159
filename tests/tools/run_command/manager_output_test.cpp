// What the run reads in the manager's output: whole lines however the bytes come, the start of
// the service or its failure with the reason on the line before, and the demo user's login in
// each language of an installation (Simplified and Traditional Chinese in UTF-8 and their code
// pages, English).
#include "tools/run_command/manager_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One run of output and what must be known after it. Each piece goes into a Feed call of its own,
// so a line may be split between pieces. The reason is expected only with kFailed, and
// login_succeeded is true only where login_said is.
struct OutputCase {
  const char* name;
  std::vector<std::string> pieces;
  ServiceStart service;
  std::string reason;
  bool login_said;
  bool login_succeeded;
};

// A line counts once its line end has come: "HTTP serv" and "ice on port 18080\n" together report
// the start, while the same text without "\n" reports nothing. The reason is the line before the
// failure, without its "\r\n". A login line needs both the manager's prefix and the user's name,
// and "is not logged in" must not pass for "logged in". After a start, a later failure line
// changes neither the outcome nor the reason.
TEST(ManagerOutputTest, TellsTheLinesTheRunWaitsFor) {
  // The Chinese lines are written as byte escapes, so the encoding of this source cannot alter
  // what is fed.
  const OutputCase cases[] = {
      {"nothing yet", {"QVSdkManager: starting"}, ServiceStart::kUnknown, "", false, false},
      {"the start, in pieces",
       {"QVSdkManager: HTTP serv", "ice on port 18080\n"},
       ServiceStart::kStarted,
       "",
       false,
       false},
      {"a line not yet ended is not read",
       {"QVSdkManager: HTTP service on port 18080"},
       ServiceStart::kUnknown,
       "",
       false,
       false},
      {"a failure and its reason",
       {"QVSdkManager: [error] cannot bind 127.0.0.1:18080: Address already in use\r\n"
        "QVSdkManager: the request service did not start\r\n"},
       ServiceStart::kFailed,
       "QVSdkManager: [error] cannot bind 127.0.0.1:18080: Address already in use",
       false,
       false},
      {"the demo user logged in (UTF-8)",
       {"QVSdkManager: \xe7\x94\xa8\xe6\x88\xb7hsuser01\xe7\x99\xbb\xe5\xbd\x95\xe6\x88\x90\xe5"
        "\x8a\x9f\n"},
       ServiceStart::kUnknown,
       "",
       true,
       true},
      {"the demo user logged in (code page 936)",
       {"QVSdkManager: hsuser01 \xb5\xc7\xc2\xbc\xb3\xc9\xb9\xa6\n"},
       ServiceStart::kUnknown,
       "",
       true,
       true},
      {"the demo user logged in (Traditional, UTF-8)",
       {"QVSdkManager: \xe7\x94\xa8\xe6\x88\xb6hsuser01\xe7\x99\xbb\xe9\x8c\x84\xe6\x88\x90\xe5"
        "\x8a\x9f\n"},
       ServiceStart::kUnknown,
       "",
       true,
       true},
      {"the demo user logged in (Traditional, code page 950)",
       {"QVSdkManager: \xa5\xce\xa4\xe1hsuser01\xb5\x6e\xbf\xfd\xa6\xa8\xa5\x5c\n"},
       ServiceStart::kUnknown,
       "",
       true,
       true},
      {"the demo user logged in (Traditional, code page 936)",
       {"QVSdkManager: \xd3\xc3\x91\xf4hsuser01\xb5\xc7\xe4\x9b\xb3\xc9\xb9\xa6\n"},
       ServiceStart::kUnknown,
       "",
       true,
       true},
      {"the demo user logged in (English)",
       {"QVSdkManager: The user hsuser01 logged in\n"},
       ServiceStart::kUnknown,
       "",
       true,
       true},
      {"refused in Traditional (UTF-8)",
       {"QVSdkManager: \xe7\x94\xa8\xe6\x88\xb6hsuser01\xe7\x99\xbb\xe9\x8c\x84\xe5\xa4\xb1"
        "\xe6\x95\x97:\n"},
       ServiceStart::kUnknown,
       "",
       true,
       false},
      {"not logged in, in English",
       {"QVSdkManager: The user hsuser01 is not logged in\n"},
       ServiceStart::kUnknown,
       "",
       true,
       false},
      {"the demo user's login refused",
       {"QVSdkManager: login of hsuser01 failed: SDKM012\n"},
       ServiceStart::kUnknown,
       "",
       true,
       false},
      {"another user's login, or the name outside the manager's lines",
       {"QVSdkManager: hsuser02 logged in\n", "hsuser01 logged in\n"},
       ServiceStart::kUnknown,
       "",
       false,
       false},
      {"the first outcome holds",
       {"QVSdkManager: HTTP service on port 1\n",
        "QVSdkManager: the request service did not start\n"},
       ServiceStart::kStarted,
       "",
       false,
       false},
  };
  for (const OutputCase& output_case : cases) {
    SCOPED_TRACE(output_case.name);
    // Each case gets a fresh object, since the outcomes stay once they are set. The name given
    // here is the user whose login lines count.
    ManagerOutput output("hsuser01");
    for (const std::string& piece : output_case.pieces) output.Feed(piece);
    EXPECT_EQ(output.service_start(), output_case.service);
    EXPECT_EQ(output.service_failure_reason(), output_case.reason);
    EXPECT_EQ(output.login_said(), output_case.login_said);
    EXPECT_EQ(output.login_succeeded(), output_case.login_succeeded);
  }
}

// Follows one object through a whole run, so the order of the steps matters: each expectation
// depends on what the earlier calls left behind.
TEST(ManagerOutputTest, GivesBackWholeLinesAndKeepsTheLastOnes) {
  ManagerOutput output;
  // Feed returns the lines completed by this call, with their line ends, and holds the rest: "tw"
  // waits here until "o\n" makes it "two\n".
  EXPECT_EQ(output.Feed("one\ntw"), std::vector<std::string>{"one\n"});
  EXPECT_EQ(output.Feed("o\nthree"), std::vector<std::string>{"two\n"});
  // Taking the unfinished text also empties it. Otherwise "three" would stand in front of the next
  // line fed, and that line would no longer begin with the manager's prefix.
  EXPECT_EQ(output.TakeUnfinishedLine(), "three");
  EXPECT_FALSE(output.end_said());
  output.Feed("QVSdkManager: SDKM039: QVSdk\xb9\xdc\xc0\xed\xc6\xf7\xd2\xd1\xcd\xcb\xb3\xf6\n");
  EXPECT_TRUE(output.end_said());
  EXPECT_EQ(output.TakeUnfinishedLine(), "");
  // The 100 lines push out everything fed earlier, provided that kKeptLines is not above 100.
  for (int i = 0; i < 100; ++i) output.Feed("line " + std::to_string(i) + "\n");
  // An assertion that stops the test, because front and back on an empty container are undefined.
  ASSERT_EQ(output.last_lines().size(), ManagerOutput::kKeptLines);
  // The kept lines have no line end, unlike those Feed returns.
  EXPECT_EQ(output.last_lines().back(), "line 99");
  EXPECT_EQ(output.last_lines().front(), "line " + std::to_string(100 - ManagerOutput::kKeptLines));
}

}  // namespace
