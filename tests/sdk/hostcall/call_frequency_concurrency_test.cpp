// Shared state of the limits under concurrent use: logins and logouts while other users' requests
// check and stamp, and a login refreshing TGlobalVar while requests read it.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "sdk/hostcall/call_frequency.h"
#include "sdk/hostcall/global_var.h"

namespace {

// Puts two shared holders under load: the per-user frequencies and the parts of TGlobalVar. In
// both tests background threads loop until the stop flag is set, while the main thread makes a
// fixed number of changes and joins them before it checks the end state. The answers given during
// the overlap are not compared, so a race shows up as a crash or in a thread sanitizer's report.
TEST(CallFrequencyConcurrencyTest, LoginsAndLogoutsNeverFreeAFrequencyInUse) {
  SetMinimumInterval(FREQ_QUERY, 1);
  std::atomic<bool> stop{false};
  std::vector<std::thread> requests;
  for (int user = 0; user < 4; ++user) {
    requests.emplace_back([user, &stop] {
      const std::string name = "USER" + std::to_string(user);
      while (!stop.load()) {
        // The result is null while the user is logged out. It is held across both calls, because a
        // Remove may fall between them.
        if (auto frequency = UserFrequencies::Find(name)) {
          frequency->Check(FREQ_NOTIFY);
          frequency->Stamp(FREQ_NOTIFY);
        }
      }
    });
  }
  for (int round = 0; round < 2000; ++round) {
    const std::string name = "USER" + std::to_string(round % 4);
    UserFrequencies::Add(name);
    // Steps of 3 over 4 users reach them all: rounds 0, 3, 6 and 9 remove USER0, USER3, USER2 and
    // USER1.
    if (round % 3 == 0) UserFrequencies::Remove(name);
  }
  stop = true;
  for (auto& thread : requests) thread.join();
  UserFrequencies::Clear();
  EXPECT_EQ(UserFrequencies::Find("USER0"), nullptr);
  SetMinimumInterval(FREQ_QUERY, 0);
}

TEST(CallFrequencyConcurrencyTest, ARefreshOfTheGlobalHolderRacesNoReader) {
  TGlobalVar global;
  std::atomic<bool> stop{false};
  std::atomic<int> signedSeen{0};
  std::thread reader([&] {
    while (!stop.load()) {
      if (global.IsSignedCode("NTPAYAGT")) ++signedSeen;
      global.GetNoticeParams();
      global.GetDataProcessor();
      global.GetDate();
    }
  });
  for (int round = 0; round < 500; ++round) {
    global.SetSignedCodes({{"NTPAYAGT", std::to_string(round)}});
    global.SetNoticeParams({{"N", std::to_string(round)}});
    global.SetDataProcessor(std::make_shared<const DataProcessor>(""));
    global.SetTimeDifference(round);
  }
  stop = true;
  reader.join();
  EXPECT_TRUE(global.IsSignedCode("NTPAYAGT"));
}

}  // namespace
