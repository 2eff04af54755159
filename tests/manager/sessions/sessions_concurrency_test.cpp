/*
 * A probe in the scripted XML call counts how many requests are inside it, and a login hook flags
 * the span of the fourth login. Sixty asynchronous submits run on three sessions while the test
 * thread logs that user in. Once every answer has been collected, the test expects no overlap, one
 * free unit for each of the four sessions, and none after the sessions are removed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "support/session_fixture.h"

namespace {

using SessionsConcurrencyTest = SessionFixture;

// Three users' sessions serve many concurrent submitters while a fourth user logs in: no request
// is inside QVSDK during the login, every request is answered, and the gate ends balanced.
TEST_F(SessionsConcurrencyTest, RequestsOfSeveralUsersAndALoginShareTheGate) {
  std::atomic<bool> in_login{false};
  std::atomic<int> inside{0};
  std::atomic<int> overlaps{0};
  sdk_.alive_after_login = true;
  sdk_.SetXmlComm([&](const std::string&, std::string& reply, std::string&) {
    inside.fetch_add(1);
    if (in_login.load()) overlaps.fetch_add(1);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    inside.fetch_sub(1);
    reply = ReplyPacket("F", "0");
    return 0;
  });
  std::vector<std::shared_ptr<QVSdkMain>> sessions;
  for (const char* name : {"u1", "u2", "u3"}) {
    sdk_.SetUserInfo(std::string("LGNNAM=") + name + " ;");
    sessions.push_back(LogIn());
  }
  ASSERT_TRUE(WaitForActive(3));
  sdk_.SetLoginHook([&] {
    in_login = true;
    // Together with the check in the XML call this covers both orders: a request entering during a
    // login sees in_login, and a login starting during a request sees inside above zero.
    if (inside.load() != 0) overlaps.fetch_add(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    in_login = false;
  });

  std::vector<std::future<int32_t>> answers;
  for (int i = 0; i < 60; ++i) {
    // i is captured by value because the loop goes on changing it while the tasks run; i % 3 gives
    // each session 20 of the 60 requests.
    answers.push_back(std::async(std::launch::async, [&, i] {
      QVString reply, error;
      int32_t seconds = 0, milliseconds = 0;
      QVProperty user;
      return QVSdkMain::SubmitRequest(sessions[i % 3].get(), "<r/>", "F", reply, error, seconds,
                                      user, milliseconds);
    }));
  }
  sdk_.SetUserInfo("LGNNAM=u4 ;");
  auto fourth = LogIn();
  for (auto& answer : answers) EXPECT_EQ(answer.get(), 0);
  EXPECT_EQ(overlaps.load(), 0);
  ASSERT_TRUE(WaitForActive(4));
  EXPECT_EQ(gate_.FreeUnits(), 4);
  map_.RemoveAll();
  EXPECT_EQ(gate_.ActiveCount(), 0);
  EXPECT_EQ(gate_.FreeUnits(), 0);
}

}  // namespace
