// One draft manager serving several threads at once: list queries and refused requests run side
// by side on the shared object, and every thread gets the answer its request alone would get.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "draft_fixture.h"
#include "framework/bindings/gdm.h"
#include "framework/bindings/t_qv_com.h"

namespace {

using draft_test::DraftFixture;
using draft_test::kComm;

// Four threads call one draft manager at the same time, alternating a list query that succeeds
// with a request that is refused. Replies and error texts are local to each round, so a wrong
// value points to state leaking through the shared manager or host double.
class QVDraftConcurrencyTest : public DraftFixture {};

TEST_F(QVDraftConcurrencyTest, ThreadsShareTheManagerWithoutMixingTheirAnswers) {
  com_.On(kComm, "NTMAGINQ")
      .Always()
      .Reply("[NTMAGINQZ]\r\nNETFLG=E ;PAYACC=75123 ;RCVACC=10456\r\n");
  // Read before the threads start: each worker attaches to the main thread's data container by
  // this id and then sets up its own QVCom data before its first call.
  const uint32_t mainThread = GDM::MainThreadId();
  constexpr int kThreads = 4;
  constexpr int kRounds = 20;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      GDM::AttachDataContainer(mainThread);
      g_QVCom->InitThreadGlobalData();
      for (int i = 0; i < kRounds; ++i) {
        QVIniPlus reply;
        QVString error;
        const QVIniPlus request = RequestOf("NTMAGINQX", "TRSSTA=" + std::to_string(t));
        const int listed = manager_.Execute("SDKMAGINQ", request, reply, error);
        // The account split is part of the check: PAYACC 75123 must yield PAYBBK 75, and RCVACC
        // 10456 must come back as 456.
        const bool listRight = listed == 0 && error.empty() &&
                               reply.GetField("NTMAGINQZ", "PAYBBK", 0) == "75" &&
                               reply.GetField("NTMAGINQZ", "RCVACC", 0) == "456";
        QVIniPlus refusedReply;
        QVString refusal;
        const int refused = manager_.Execute("SDKDPTNBR", QVIniPlus(), refusedReply, refusal);
        const bool refusalRight =
            refused == -3 && refusal == "there is a lack of interface NTMNUDSPX!";
        if (!listRight || !refusalRight) ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
  // Refusals must not reach the host, so 4 threads of 20 rounds leave 80 exchanges, not 160.
  EXPECT_EQ(Exchanges(), static_cast<size_t>(kThreads * kRounds));
}

}  // namespace
