// After large requests the HTTP service gives their memory back: eight 10 MB bodies at once
// leave the resident memory within 50 MB of where it was before them.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "bombs/peak_memory.h"
#include "manager/core/service/http_service.h"
#include "support/fake_manager_port.h"
#include "support/id_language_layer.h"
#include "support/raw_client.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QV_SANITIZED_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QV_SANITIZED_ALLOCATOR 1
#endif

namespace {

using namespace std::chrono_literals;

constexpr int kClients = 8;
constexpr size_t kBodyBytes = 10'000'000;
constexpr uint64_t kAllowedGrowth = 50u << 20;

TEST(MemoryReturnTest, EightLargeBodiesAtOnceLeaveTheResidentMemoryWhereItWas) {
#ifdef QV_SANITIZED_ALLOCATOR
  GTEST_SKIP() << "a sanitizer's allocator holds freed memory in its quarantine, so resident "
                  "memory tells nothing of the service's here; the test runs in a build without "
                  "sanitizers";
#endif
  ScopedIdLanguageLayer language;
  FakeManagerPort port;
  port.record_texts = false;
  port.SetProcessor([](const std::string&, RequestValues&) { return std::string("<ok/>"); });
  HttpService service(port, ServiceLimits{});
  std::string error;
  ASSERT_TRUE(service.Start("HTTP", "127.0.0.1", 0, nullptr, error)) << error;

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
  const uint64_t before = bombs::ResidentBytes();
  all_at_once(large);
  const uint64_t after = bombs::ResidentBytes();
  ASSERT_GT(before, 0u) << "resident memory cannot be read";
  EXPECT_LT(after, before + kAllowedGrowth)
      << "before " << (before >> 20) << " MB, after " << (after >> 20) << " MB";
}

}  // namespace
