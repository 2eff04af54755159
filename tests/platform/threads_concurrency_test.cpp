#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "qvplatform/log.h"
#include "qvplatform/threads.h"

namespace {

using platform::Event;
using platform::EventReset;
using platform::Semaphore;
using platform::WaitResult;

constexpr uint32_t kPatienceMs = 10000;  // far beyond any expected wait; only a hang reaches it
constexpr uint32_t kQuietMs = 100;       // how long "nothing more happens" is watched

// Blocks until `count` threads wait on the object, so that a test exercises a hand-over to
// waiting threads rather than a signal that an arriving thread finds.
void AwaitWaiters(const platform::Waitable& object, size_t count) {
  while (object.WaiterCount() < count) std::this_thread::yield();
}

// Threads that each wait once on `object` and then report through `released` (a semaphore, so
// the test counts releases without sleeping).
class WaiterGroup {
 public:
  WaiterGroup(platform::Waitable& object, int count) : released_(Semaphore::Create(0, count)) {
    for (int i = 0; i < count; ++i) {
      threads_.emplace_back([this, &object] {
        if (object.Wait(platform::kInfinite) == WaitResult::kSignalled) released_->Release();
      });
    }
    AwaitWaiters(object, count);
  }
  ~WaiterGroup() {
    for (std::thread& thread : threads_) thread.join();
  }

  // Expects exactly `count` further releases: each arrives, and no more follow for a while.
  void ExpectReleases(int count) {
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(released_->Wait(kPatienceMs), WaitResult::kSignalled) << "release " << i;
    }
    EXPECT_EQ(released_->Wait(kQuietMs), WaitResult::kTimedOut) << "more than " << count;
  }

 private:
  std::unique_ptr<Semaphore> released_;
  std::vector<std::thread> threads_;
};

TEST(EventConcurrency, AutomaticResetReleasesExactlyOneWaiterPerSet) {
  Event event(EventReset::kAutomatic, false);
  WaiterGroup waiters(event, 4);
  event.Set();
  waiters.ExpectReleases(1);
  EXPECT_FALSE(event.IsSignalled());  // handed to the waiter, not left signalled
  EXPECT_EQ(event.WaiterCount(), 3u);
  // Two Sets in a row with threads waiting release two of them (each Set hands over at once).
  event.Set();
  event.Set();
  waiters.ExpectReleases(2);
  event.Set();
  waiters.ExpectReleases(1);
}

// A thread may destroy the event it waited on as soon as its wait returns, as a request's
// submitter frees the request once answered: the Set that released it touches nothing of it
// afterwards. Every other wait is a short timed one, so that some end by their time-out just as
// the signal comes.
TEST(EventConcurrency, AWaiterMayDestroyItsEventAsSoonAsItsWaitReturns) {
  constexpr int kRounds = 2000;
  std::atomic<Event*> current{nullptr};
  std::thread setter([&] {
    for (int round = 0; round < kRounds; ++round) {
      Event* event = nullptr;
      while ((event = current.exchange(nullptr)) == nullptr) std::this_thread::yield();
      event->Set();
    }
  });
  for (int round = 0; round < kRounds; ++round) {
    auto event = std::make_unique<Event>(EventReset::kAutomatic, false);
    current.store(event.get());
    const uint32_t timeout = round % 2 == 0 ? 1 : platform::kInfinite;
    while (event->Wait(timeout) != WaitResult::kSignalled) {
    }
  }
  setter.join();
}

TEST(EventConcurrency, ManualResetReleasesAllWaiters) {
  Event event(EventReset::kManual, false);
  WaiterGroup waiters(event, 5);
  event.Set();
  waiters.ExpectReleases(5);
  EXPECT_TRUE(event.IsSignalled());
}

TEST(SemaphoreConcurrency, ReleaseOfNUnitsReleasesNWaiters) {
  std::unique_ptr<Semaphore> gate = Semaphore::Create(0, 1000);
  WaiterGroup waiters(*gate, 5);
  EXPECT_TRUE(gate->Release(3));
  waiters.ExpectReleases(3);
  EXPECT_EQ(gate->Count(), 0);
  EXPECT_TRUE(gate->Release(4));
  waiters.ExpectReleases(2);
  EXPECT_EQ(gate->Count(), 2);
}

// The request gate's protocol: requests hold one unit each; a login takes every unit, one wait
// at a time, so no request runs while it holds them.
TEST(SemaphoreConcurrency, GateKeepsRequestsOutWhileALoginHoldsAllUnits) {
  constexpr int kSessions = 3;
  constexpr int kRounds = 200;
  std::unique_ptr<Semaphore> gate = Semaphore::Create(0, 1000);
  ASSERT_TRUE(gate->Release(kSessions));
  std::atomic<int> inside{0};
  std::atomic<bool> login_saw_request{false};
  std::atomic<int> too_many{0};

  std::vector<std::thread> sessions;
  for (int s = 0; s < kSessions; ++s) {
    sessions.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        ASSERT_EQ(gate->Wait(), WaitResult::kSignalled);
        if (inside.fetch_add(1) + 1 > kSessions) too_many.fetch_add(1);
        inside.fetch_sub(1);
        ASSERT_TRUE(gate->Release());
      }
    });
  }
  std::thread login([&] {
    for (int round = 0; round < 50; ++round) {
      for (int unit = 0; unit < kSessions; ++unit) {
        ASSERT_EQ(gate->Wait(), WaitResult::kSignalled);
      }
      if (inside.load() != 0) login_saw_request = true;
      ASSERT_TRUE(gate->Release(kSessions));
    }
  });
  for (std::thread& session : sessions) session.join();
  login.join();
  EXPECT_FALSE(login_saw_request.load());
  EXPECT_EQ(too_many.load(), 0);
  EXPECT_EQ(gate->Count(), kSessions);
}

// A session thread's loop: stop event first, request event second, an idle time-out.
TEST(WaitForAnyConcurrency, ServesRequestsUntilStopped) {
  Event stop(EventReset::kManual, false);
  Event request(EventReset::kAutomatic, false);
  std::atomic<int> queued{0};
  std::atomic<int> served{0};
  std::atomic<int> idle{0};
  std::thread session([&] {
    for (;;) {
      const uint32_t result = platform::WaitForAny({&stop, &request}, 5);
      if (result == 0) break;
      if (result == 1) {
        // Empties the queue: one signal may stand for several pushes.
        while (queued.load() > 0) {
          queued.fetch_sub(1);
          served.fetch_add(1);
        }
      } else {
        ASSERT_EQ(result, platform::kWaitTimedOut);
        idle.fetch_add(1);
      }
    }
  });
  for (int i = 0; i < 500; ++i) {
    queued.fetch_add(1);
    request.Set();
  }
  // Every push was followed by a Set, so the session wakes after the last one and empties all.
  while (served.load() < 500) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  stop.Set();
  session.join();
  EXPECT_EQ(served.load(), 500);
}

TEST(WaitForAnyConcurrency, AWaiterOnSeveralObjectsIsReleasedOnce) {
  Event first(EventReset::kAutomatic, false);
  Event second(EventReset::kAutomatic, false);
  uint32_t result = 99;
  std::thread waiter([&] { result = platform::WaitForAny({&first, &second}, kPatienceMs); });
  AwaitWaiters(second, 1);
  second.Set();
  first.Set();  // arrives after the hand-over: stays signalled for a later wait
  waiter.join();
  EXPECT_EQ(result, 1u);
  EXPECT_TRUE(first.IsSignalled());
  EXPECT_FALSE(second.IsSignalled());
  EXPECT_EQ(first.WaiterCount(), 0u);
}

TEST(WaitableConcurrency, DestroyedUnderAWaitFailsTheWaitAndLogs) {
  std::vector<std::string> errors;
  auto previous_sink = platform::SetLogSink(
      [&](platform::LogLevel, std::string_view text) { errors.emplace_back(text); });
  auto doomed = std::make_unique<Event>(EventReset::kManual, false);
  Event other(EventReset::kManual, false);
  uint32_t result = 0;
  std::thread waiter([&, raw = doomed.get()] {
    result = platform::WaitForAny({&other, raw}, kPatienceMs);
  });
  AwaitWaiters(*doomed, 1);
  doomed.reset();
  waiter.join();
  platform::SetLogSink(previous_sink);
  EXPECT_EQ(result, platform::kWaitFailed);
  EXPECT_EQ(other.WaiterCount(), 0u);
  EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
