// Threads that copy a main thread's state send through its one channel at the same time, through
// the built module: every reply reaches the thread that asked for it, whole.
#include <atomic>
#include <thread>
#include <vector>

#include "host_fixture.h"
#include "qvcom/qvcom_ordinals.h"
#include "qvplatform/threads.h"

namespace {

class SharedChannelConcurrencyTest : public comm_test::LoadedModuleHostFixture {};

// The main thread's single connection serves four workers that make ten calls each, so 40 intact
// replies are expected.
TEST_F(SharedChannelConcurrencyTest, CopiedStatesShareTheChannelSafely) {
  constexpr int kThreads = 4;
  constexpr int kCalls = 10;
  host_.Configure([](hostsim::ServerContent& content) {
    // Each file has its own length and letter, from 30000 times 'a' for file0 to 30003 times 'd'
    // for file3, so a reply that is cut, mixed or handed to the wrong thread differs from the
    // expected text.
    for (int i = 0; i < kThreads; ++i)
      content.files["file" + std::to_string(i)] =
          std::string(30000 + i, static_cast<char>('a' + i));
  });
  char error[kQvComErrorTextSize] = {};
  ASSERT_EQ(At<QvComInitComFn>(kQvComOrdInitCom)(crypto_, 1, Parameters(Server()).c_str(), error),
            1)
      << error;
  // Taken before the workers start, because the same call inside a worker would give the worker's
  // own id.
  const uint32_t mainThread = platform::CurrentThreadId();
  std::atomic<int> intact{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      char threadError[kQvComErrorTextSize] = {};
      // A worker that cannot copy the state leaves without counting, and its ten missing replies
      // make the final total fail.
      if (At<QvComInitThreadGlobalDataFn>(kQvComOrdInitThreadGlobalData)(mainThread, threadError) !=
          1)
        return;
      const std::string name = "file" + std::to_string(i);
      const std::string expected(30000 + i, static_cast<char>('a' + i));
      for (int call = 0; call < kCalls; ++call) {
        char* content = nullptr;
        uint32_t length = 0;
        if (At<QvComGetSvrFileFn>(kQvComOrdGetSvrFile)(name.c_str(), &content, &length, 0,
                                                       threadError) == 1 &&
            std::string(content, length) == expected)
          ++intact;
        At<QvComFreeBufferFn>(kQvComOrdFreeComBuffer)(content);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(intact, kThreads * kCalls);
  // One handshake for all threads shows that the workers opened no channel of their own.
  EXPECT_EQ(host_.Handshakes(), 1);
}

}  // namespace
