/*
 * The tests hand a session to an AssistantStarter, which is built from a program path, a token
 * source, the store and the port. The program is a stub script that writes its arguments to a file
 * beside itself, so a start is proved by the content of that file and a suppressed start by its
 * absence.
 */
#include "manager/core/startup/assistant_starter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "framework/types/t_exception.h"
#include "installation/recorded_arguments.h"
#include "installation/test_installation.h"
#include "support/fake_manager_port.h"
#include "support/session_fixture.h"

namespace {

class AssistantStarterTest : public SessionFixture {
 protected:
  // A stub QVAs that records its arguments, one a line, beside itself (QVAs.args).
  std::string WriteStub() {
    const std::string program = folder_ + "QVAs";
    std::ofstream(program) << qvtest::ArgumentRecorderScript(program + ".args");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    return program;
  }
  // If no record turns up, the placeholder text makes the comparison fail with a readable message.
  static std::string WaitForArguments(const std::string& program) {
    return qvtest::WaitForRecord(program + ".args").value_or("<not started>");
  }

  qvtest::TestInstallation installation_;
  // Must stay below installation_, since its initializer uses that member and members are
  // initialized in declaration order.
  std::string folder_ = installation_.NewFolder("bin");
};

TEST_F(AssistantStarterTest, StartsTheProgramWithTokenUserAndCorporationAsArguments) {
  const std::string program = WriteStub();
  AssistantStarter starter(
      program, [] { return std::string("tok; rm -rf /"); }, store_, &port_);
  auto session = QVSdkMain::Create(Context());
  starter(*session);
  EXPECT_EQ(WaitForArguments(program), "tok; rm -rf /\nU7\nC1\n")
      << "the token is one argument, never a command";
}

TEST_F(AssistantStarterTest, AnEmptyTokenStillStartsItAndAFailedRequestDoesNot) {
  const std::string program = WriteStub();
  auto session = QVSdkMain::Create(Context());
  AssistantStarter failing(
      program, []() -> std::string { throw TException("no host"); }, store_, &port_);
  failing(*session);
  // Absence cannot be waited for, so a wrongly started stub gets 100 ms to write its file. This
  // check must precede the second starter, which writes the same file.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(std::filesystem::exists(program + ".args"));
  AssistantStarter empty(
      program, [] { return std::string(); }, store_, &port_);
  empty(*session);
  // The empty token still takes up an argument: its blank line keeps the user and the corporation
  // in second and third place.
  EXPECT_EQ(WaitForArguments(program), "\nU7\nC1\n");
}

TEST_F(AssistantStarterTest, AMissingProgramIsLoggedAndTheSessionGoesOn) {
  auto session = QVSdkMain::Create(Context());
  AssistantStarter starter(
      folder_ + "QVAs", [] { return std::string("t"); }, store_, &port_);
  starter(*session);
  EXPECT_TRUE(port_.SysLogContains("QVAs not started"));
}

}  // namespace
