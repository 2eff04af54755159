/*
 * Checks thread ids, tick counts, events, semaphores and WaitForAny, mostly from a single thread.
 * A wait with a time-out of 0 serves as a probe: it returns at once and tells whether the object
 * was signalled. Such a probe also uses up the signal of an automatic event or one unit of a
 * semaphore, so the order of calls within a test matters.
 */
#include "qvplatform/threads.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "qvplatform/log.h"

namespace {

using platform::Event;
using platform::EventReset;
using platform::Semaphore;
using platform::WaitResult;

TEST(ThreadId, IsTheKernelIdAndDiffersBetweenThreads) {
  const platform::ThreadId main_id = platform::CurrentThreadId();
  EXPECT_EQ(main_id, static_cast<platform::ThreadId>(::gettid()));
  EXPECT_NE(main_id, 0u);
  platform::ThreadId other_id = 0;
  // The join comes before other_id is read, so the write in the thread is finished and visible by
  // then.
  std::thread([&] { other_id = platform::CurrentThreadId(); }).join();
  EXPECT_NE(other_id, 0u);
  EXPECT_NE(other_id, main_id);
}

TEST(TickCount, IsMonotonicAndTheLowBitsOfTheWideTick) {
  uint64_t previous = platform::TickCount64();
  EXPECT_GT(previous, 0u);
  for (int i = 0; i < 1000; ++i) {
    const uint64_t now = platform::TickCount64();
    // Equal readings are allowed, since many calls fall within one millisecond.
    ASSERT_GE(now, previous);
    previous = now;
  }
  const uint64_t before = platform::TickCount64();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const uint64_t after = platform::TickCount64();
  EXPECT_GE(after - before, 20u);
  // The 32-bit tick is the wide tick's low half (checked between two readings of the wide one).
  const uint64_t wide_before = platform::TickCount64();
  const uint32_t narrow = platform::TickCount();
  const uint64_t wide_after = platform::TickCount64();
  // Both differences are taken in 32 bits, so the check holds when the low half wraps: from
  // FFFFFFFE to 1 is a step of 3. A narrow tick behind wide_before would give a huge difference
  // and fail.
  EXPECT_LE(static_cast<uint32_t>(narrow - static_cast<uint32_t>(wide_before)),
            static_cast<uint32_t>(wide_after - wide_before));
}

TEST(Event, ManualResetStaysSignalledUntilReset) {
  Event event(EventReset::kManual, false);
  EXPECT_EQ(event.Wait(0), WaitResult::kTimedOut);
  event.Set();
  EXPECT_EQ(event.Wait(0), WaitResult::kSignalled);
  // The second wait succeeds too, because a wait does not use up a manual event's signal.
  EXPECT_EQ(event.Wait(0), WaitResult::kSignalled);
  EXPECT_TRUE(event.IsSignalled());
  event.Reset();
  EXPECT_FALSE(event.IsSignalled());
  EXPECT_EQ(event.Wait(0), WaitResult::kTimedOut);
}

TEST(Event, AutomaticResetIsConsumedByOneWaitAndSetsMerge) {
  Event event(EventReset::kAutomatic, true);  // initially signalled
  EXPECT_EQ(event.Wait(0), WaitResult::kSignalled);
  EXPECT_FALSE(event.IsSignalled());
  EXPECT_EQ(event.Wait(0), WaitResult::kTimedOut);
  event.Set();
  event.Set();  // a second signal while signalled merges into the first
  EXPECT_EQ(event.Wait(0), WaitResult::kSignalled);
  EXPECT_EQ(event.Wait(0), WaitResult::kTimedOut);
  event.Set();
  // Reset takes back a signal that no wait has used yet.
  event.Reset();
  EXPECT_EQ(event.Wait(0), WaitResult::kTimedOut);
}

TEST(Event, WaitTimesOutAfterAtLeastTheTimeOut) {
  Event event(EventReset::kAutomatic, false);
  const uint64_t start = platform::TickCount64();
  EXPECT_EQ(event.Wait(30), WaitResult::kTimedOut);
  // Only the lower limit is checked, as a busy machine may wake the thread much later.
  EXPECT_GE(platform::TickCount64() - start, 30u);
  EXPECT_EQ(event.WaiterCount(), 0u);  // a timed-out waiter leaves no trace
}

TEST(Semaphore, CountsUnitsUpToItsMaximum) {
  std::unique_ptr<Semaphore> gate = Semaphore::Create(0, 3);
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->Maximum(), 3);
  EXPECT_EQ(gate->Wait(0), WaitResult::kTimedOut);

  // No count can be -1, so this value shows whether Release wrote to it. On success it receives
  // the count before the release: 0, and then 2 after two units were added.
  int32_t previous = -1;
  EXPECT_TRUE(gate->Release(2, &previous));
  EXPECT_EQ(previous, 0);
  EXPECT_TRUE(gate->Release(1, &previous));
  EXPECT_EQ(previous, 2);
  EXPECT_EQ(gate->Count(), 3);

  // Beyond the maximum the release fails and changes nothing, as on Windows.
  previous = -1;
  EXPECT_FALSE(gate->Release(1, &previous));
  EXPECT_EQ(previous, -1);
  EXPECT_EQ(gate->Count(), 3);
  // A release must add at least one unit; zero and negative numbers are refused.
  EXPECT_FALSE(gate->Release(0));
  EXPECT_FALSE(gate->Release(-1));

  for (int i = 0; i < 3; ++i) EXPECT_EQ(gate->Wait(0), WaitResult::kSignalled);
  EXPECT_EQ(gate->Wait(10), WaitResult::kTimedOut);
  EXPECT_EQ(gate->Count(), 0);
  // A release of more units than the maximum at once fails even from 0.
  EXPECT_FALSE(gate->Release(4));
  // Succeeds only if the refused release of 4 left the count at 0, as three units just fit.
  EXPECT_TRUE(gate->Release(3));
}

// The count of 2147483646 plus a release of 2147483647 does not fit in 32 bits. A sum that wrapped
// to a negative number would seem to be below the maximum, so the refusal shows that the limit
// holds there too. One unit more then reaches the maximum exactly.
TEST(Semaphore, ReleaseNearTheLargestMaximumDoesNotOverflow) {
  std::unique_ptr<Semaphore> gate = Semaphore::Create(INT32_MAX - 1, INT32_MAX);
  ASSERT_NE(gate, nullptr);
  EXPECT_FALSE(gate->Release(INT32_MAX));
  EXPECT_TRUE(gate->Release(1));
  EXPECT_EQ(gate->Count(), INT32_MAX);
}

TEST(Semaphore, InvalidCountsCreateNothingAndSayWhy) {
  struct Case {
    int32_t initial;
    int32_t maximum;
  };
  // In turn: a maximum of zero, a negative start, a start above the maximum, and a negative
  // maximum.
  const Case cases[] = {{0, 0}, {-1, 5}, {6, 5}, {0, -3}};
  std::vector<std::string> errors;
  auto previous_sink = platform::SetLogSink(
      [&](platform::LogLevel, std::string_view text) { errors.emplace_back(text); });
  for (const Case& c : cases) {
    EXPECT_EQ(Semaphore::Create(c.initial, c.maximum), nullptr) << c.initial << " of " << c.maximum;
  }
  // The sink writes to the local errors list, so the former one must be back before that list goes
  // out of scope.
  platform::SetLogSink(previous_sink);
  // Stops the test when a message is missing, because errors[2] is read next. It belongs to the
  // third case, a start of 6 with a maximum of 5.
  ASSERT_EQ(errors.size(), std::size(cases));
  EXPECT_NE(errors[2].find("initial count 6 and maximum 5"), std::string::npos) << errors[2];
  // The request gate of the manager: starting count 0, maximum 1000.
  EXPECT_NE(Semaphore::Create(0, 1000), nullptr);
}

TEST(WaitForAny, TakesTheFirstSignalledObjectAndConsumesOnlyIt) {
  Event stop(EventReset::kManual, false);
  Event request(EventReset::kAutomatic, false);
  std::unique_ptr<Semaphore> units = Semaphore::Create(0, 5);

  EXPECT_EQ(platform::WaitForAny({&stop, &request, units.get()}, 0), platform::kWaitTimedOut);
  EXPECT_EQ(platform::WaitForAny({&stop, &request, units.get()}, 20), platform::kWaitTimedOut);

  request.Set();
  units->Release(1);
  // The event at index 1 wins over the semaphore at index 2 and is reset by the wait. The same
  // call below therefore finds only the unit and returns 2.
  EXPECT_EQ(platform::WaitForAny({&stop, &request, units.get()}, 0), 1u);
  EXPECT_EQ(units->Count(), 1);  // not consumed
  EXPECT_EQ(platform::WaitForAny({&stop, &request, units.get()}, 0), 2u);
  EXPECT_EQ(units->Count(), 0);

  // Both events signalled: the first in the list wins and the other stays signalled.
  request.Set();
  stop.Set();
  // An endless wait cannot hang here, since both events are signalled already.
  EXPECT_EQ(platform::WaitForAny({&stop, &request}, platform::kInfinite), 0u);
  EXPECT_TRUE(request.IsSignalled());
}

TEST(WaitForAny, RejectsAnEmptyListOrANullObject) {
  Event event(EventReset::kManual, true);
  EXPECT_EQ(platform::WaitForAny(std::span<platform::Waitable* const>(), 0), platform::kWaitFailed);
  // The first object is signalled, yet the call fails: one null refuses the whole list, wherever
  // it stands.
  EXPECT_EQ(platform::WaitForAny({&event, nullptr}, 0), platform::kWaitFailed);
}

TEST(WaitForAny, ResultCodesAreThoseOfWindows) {
  // Log lines show wait results in decimal; they keep Windows' numbers.
  EXPECT_EQ(platform::kWaitTimedOut, 258u);
  EXPECT_EQ(platform::kWaitFailed, 0xFFFFFFFFu);
  // The same number as kWaitFailed; one is passed as a time-out and the other comes back as a
  // result.
  EXPECT_EQ(platform::kInfinite, 0xFFFFFFFFu);
}

}  // namespace
