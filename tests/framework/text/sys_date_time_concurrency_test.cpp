// The server clock's difference is set and read from several threads at once.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "framework/text/sys_date_time.h"

namespace {

TEST(SysDateTimeConcurrencyTest, SettersAndReadersRace) {
  TSysDateTime clock;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&clock, t] {
      for (int i = 0; i < 200; ++i) {
        if (t % 2 == 0) {
          clock.SetTimeDifference(i * 1000);
        } else {
          EXPECT_EQ(clock.GetDateTime().size(), 14u);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(clock.GetTimeDifference(), 199000);
}

}  // namespace
