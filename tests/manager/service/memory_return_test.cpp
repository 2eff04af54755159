// After large requests the HTTP service gives their memory back: eight 10 MB bodies at once keep
// nothing allocated (the allocator's live bytes, which a sanitizer's allocator counts too, come
// back within 4 MB) and, without a sanitizer, leave the resident memory within 50 MB of where it
// was before them. (A sanitizer's allocator holds freed memory in its quarantine, so resident
// memory tells nothing of the service's there; the C library allocator's return of freed memory
// is also tested on its own, in a build without sanitizers: tests/manager/memory.) Clients that
// leave large partial requests together raise the peak by no copy of them. The first returns,
// from many threads at once in a fresh process, end that process cleanly.
#include "manager/core/service/memory_return.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bombs/peak_memory.h"
#include "framework/types/sanitized_heap.h"
#include "manager/core/service/http_service.h"
#include "support/fake_manager_port.h"
#include "support/id_language_layer.h"
#include "support/raw_client.h"

namespace {

using namespace std::chrono_literals;

constexpr int kClients = 8;
constexpr size_t kBodyBytes = 10'000'000;
[[maybe_unused]] constexpr uint64_t kAllowedGrowth = 50u << 20;
constexpr uint64_t kAllowedLiveGrowth = 4u << 20;

// The HTTP service answering every request "<ok/>".
struct OkService {
  explicit OkService(ServiceLimits limits = ServiceLimits{}) : service{port, limits} {
    port.record_texts = false;
    port.SetProcessor([](const std::string&, RequestValues&) { return std::string("<ok/>"); });
  }
  bool Start() {
    std::string error;
    const bool started = service.Start("HTTP", "127.0.0.1", 0, nullptr, error);
    EXPECT_TRUE(started) << error;
    return started;
  }
  ScopedIdLanguageLayer language;
  FakeManagerPort port;
  HttpService service;
};

TEST(MemoryReturnTest, EightLargeBodiesAtOnceLeaveTheMemoryWhereItWas) {
  OkService ok;
  ASSERT_TRUE(ok.Start());
  HttpService& service = ok.service;

  const auto post = [](size_t bytes) {
    return "POST / HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: " +
           std::to_string(bytes) + "\r\n\r\n" + std::string(bytes, 'b');
  };
  const std::string small = post(100);
  const std::string large = post(kBodyBytes);  // made before the level is taken
  const auto all_at_once = [&](const std::string& request) {
    std::vector<std::thread> clients;
    std::vector<std::string> answers(kClients);
    for (int i = 0; i < kClients; ++i) {
      clients.emplace_back([&, i] {
        RawClient client(service.BoundPort());
        if (client.Send(request)) answers[i] = client.ReadAll(60s);
      });
    }
    for (std::thread& client : clients) client.join();
    for (const std::string& answer : answers) EXPECT_NE(answer.find("<ok/>"), std::string::npos);
  };
  // Small requests first, so that the workers, their stacks and the clients' threads exist.
  all_at_once(small);
  const uint64_t live_before = bombs::LiveHeapBytes();
  [[maybe_unused]] const uint64_t before = bombs::ResidentBytes();
  all_at_once(large);
  // The last connection may still be ending when its client has read the answer.
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (service.OpenConnections() > 0 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_EQ(service.OpenConnections(), 0u);
  const uint64_t live_after = bombs::LiveHeapBytes();
  [[maybe_unused]] const uint64_t after = bombs::ResidentBytes();
  EXPECT_LT(live_after, live_before + kAllowedLiveGrowth)
      << "live bytes before " << (live_before >> 10) << " KB, after " << (live_after >> 10)
      << " KB";
#ifndef QV_SANITIZED_HEAP
  ASSERT_GT(before, 0u) << "resident memory cannot be read";
  EXPECT_LT(after, before + kAllowedGrowth)
      << "before " << (before >> 20) << " MB, after " << (after >> 20) << " MB";
#endif
}

// A connection that waits for its next request after a large one holds none of its bytes: eight
// clients kept alive after a 900 KB request each leave the allocator's live bytes within 4 MB of
// where they were (the gathered bytes' blocks, 7 MB, stayed with the connections before).
TEST(MemoryReturnTest, ConnectionsKeptAliveAfterALargeRequestHoldNoneOfItsBytes) {
  // The first clients stay kept alive while the last are sent, however slow the machine.
  ServiceLimits limits;
  limits.keep_alive_timeout = 300s;
  OkService ok(limits);
  ASSERT_TRUE(ok.Start());
  HttpService& service = ok.service;
  constexpr size_t kBody = 900'000;
  const std::string request =
      "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(kBody) + "\r\n\r\n" +
      std::string(kBody, 'b');
  const auto answered = [](RawClient& client) {
    std::string answer;
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (answer.find("<ok/>") == std::string::npos && std::chrono::steady_clock::now() < until) {
      answer += client.ReadOnce(1s);
    }
    return answer.find("<ok/>") != std::string::npos;
  };
  {
    // The workers and their arenas exist before the level is taken.
    RawClient first(service.BoundPort());
    ASSERT_TRUE(first.Send(request) && answered(first));
  }
  const uint64_t live_before = bombs::LiveHeapBytes();
  std::vector<std::unique_ptr<RawClient>> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.push_back(std::make_unique<RawClient>(service.BoundPort()));
    ASSERT_TRUE(clients.back()->Send(request) && answered(*clients.back())) << i;
  }
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (service.WaitingConnections() < kClients && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_EQ(service.WaitingConnections(), static_cast<size_t>(kClients));
  const uint64_t live_after = bombs::LiveHeapBytes();
  EXPECT_LT(live_after, live_before + kAllowedLiveGrowth)
      << "live bytes before " << (live_before >> 10) << " KB, after " << (live_after >> 10)
      << " KB";
}

// Clients that leave large partial requests at once (holders ending together) cost no more memory
// than their requests held: each is answered 400 unread, as the HTTP library answers a request cut
// short. Before, the library read each into a body of its own, outside the budget, doubling what
// the requests held at that moment. The scene is played twice, the first time so that the workers
// exist; the peak is then taken from the moment the requests are held.
TEST(MemoryReturnTest, ClientsLeavingLargePartialRequestsTogetherAreAnsweredWithoutACopy) {
  // The requests are still in their read time when their clients leave, however slowly a busy
  // machine reads them.
  ServiceLimits limits;
  limits.request_read_timeout = 300s;
  OkService ok(limits);
  ASSERT_TRUE(ok.Start());
  HttpService& service = ok.service;
  constexpr size_t kBody = 6'000'000;
  // A byte short of its body.
  const std::string partial =
      "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(kBody + 1) + "\r\n\r\n" +
      std::string(kBody, 'b');
  for (int scene = 0; scene < 2; ++scene) {
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < kClients; ++i) {
      clients.push_back(std::make_unique<RawClient>(service.BoundPort()));
      ASSERT_TRUE(clients.back()->Send(partial)) << i;
    }
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (service.GatheredBytes() < kClients * kBody && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(10ms);
    }
    ASSERT_GE(service.GatheredBytes(), kClients * kBody);
    const bombs::PeakGrowth growth;
    for (auto& client : clients) client->EndSending();
    for (auto& client : clients) {
      EXPECT_EQ(client->ReadAll().rfind("HTTP/1.1 400 Bad Request\r\n", 0), 0u);
    }
    clients.clear();
    while (service.OpenConnections() > 0 && std::chrono::steady_clock::now() < until + 10s) {
      std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(service.OpenConnections(), 0u);
    if (scene == 1) {
      // A copy of each was 39 MB more (68 MB under AddressSanitizer, whose allocator also maps a
      // few MB anew now and then).
      EXPECT_LT(growth.Growth(), kClients * kBody / 4)
          << "the peak rose " << (growth.Growth() >> 20) << " MB above the "
          << (kClients * kBody >> 20) << " MB held";
    }
  }
}

// Under an address-space limit the allocator's arenas, each 64 MB of addresses, take a quarter of
// it at most; without a limit, or where a quarter holds eight a core, the allocator keeps its own.
TEST(MemoryReturnTest, TheArenasTakeAQuarterOfTheAddressLimitAtMost) {
  struct Case {
    uint64_t limit;
    uint64_t cores;
    int arenas;  // 0: the allocator's own number
  };
  const Case cases[] = {
      {UINT64_MAX, 8, 0},         {uint64_t{16} << 30, 8, 0},  // a quarter holds 64, eight a core
      {uint64_t{8} << 30, 8, 32}, {uint64_t{8} << 30, 2, 0},  {128 << 20, 8, 1},  // one at least
  };
  for (const Case& each : cases) {
    EXPECT_EQ(ArenasWithin(each.limit, each.cores), each.arenas)
        << (each.limit >> 20) << " MB on " << each.cores << " cores";
  }
}

// A wave of connections leaving together makes the process's first returns of memory on many
// threads at once; each round runs in a process of its own, where nothing was returned before.
// Where a sanitizer owns the heap, such first trims set the C library's allocator up on several
// threads at once, and the process then aborted as those threads ended, about every other round.
TEST(MemoryReturnDeathTest, TheFirstReturnsFromManyThreadsAtOnceEndTheProcessCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr int kRounds = 12;
  constexpr int kThreads = 8;
  for (int round = 0; round < kRounds; ++round) {
    EXPECT_EXIT(
        {
          std::atomic<int> ready{0};
          std::vector<std::thread> threads;
          for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&ready] {
              ready.fetch_add(1);
              while (ready.load() < kThreads) std::this_thread::yield();
              ReturnMemoryAfterRequest(kLargeRequestBytes);
              ConnectionWave wave;
              for (size_t joined = 0; joined < ConnectionWave::kWaveConnections; ++joined) {
                wave.Joined();
              }
              for (size_t left = 0; left < ConnectionWave::kWaveConnections; ++left) wave.Left();
            });
          }
          for (std::thread& thread : threads) thread.join();
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << "round " << round;
  }
}

}  // namespace
