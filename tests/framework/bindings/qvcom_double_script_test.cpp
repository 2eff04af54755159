// The QVCom double's scripting model, which every business test relies on: step order, wildcard
// and sticky steps, delays, the channel rule, the busy rule of Comm and the buffer count.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "qvcom/qvcom_ordinals.h"
#include "qvcom_test_environment.h"
#include "qvplatform/literal_text.h"
#include "qvplatform/modules.h"
#include "qvplatform/threads.h"

namespace {

namespace entry = qvtest::qvcom_entry;

class QvComDoubleScriptTest : public qvtest::QvComFixture {
 protected:
  template <typename Fn>
  Fn Entry(unsigned ordinal) {
    return reinterpret_cast<Fn>(
        platform::BindByOrdinal(static_cast<platform::ModuleHandle>(env_.module()), ordinal));
  }

  // One Comm through the raw entry: the reply, or "!" and the error text.
  std::string Comm(int32_t mode, const char* interfaceName) {
    char* reply = nullptr;
    char error[kQvComErrorTextSize] = {};
    if (!Entry<QvComCommFn>(kQvComOrdComm)(mode, interfaceName, "A=1 ;", &reply, error, 0)) {
      return "!" + std::string(error);
    }
    std::string text = reply;
    Entry<QvComFreeBufferFn>(kQvComOrdFreeComBuffer)(reply);
    return text;
  }
};

TEST_F(QvComDoubleScriptTest, StepsAreUsedInOrderThenWildcardThenStickyOnes) {
  com_.On(entry::kComm, "NTA").Pages({"page1", "page2"});
  com_.On(entry::kComm).Always().Reply("any");
  com_.On(entry::kComm, "NTB").Fail("QVCM124 bad");
  EXPECT_EQ(com_.PendingSteps(), 3);
  EXPECT_EQ(Comm(2002, "NTA"), "page1");
  EXPECT_EQ(Comm(2002, "NTA"), "page2");
  EXPECT_EQ(Comm(2002, "NTA"), "any");
  EXPECT_EQ(Comm(2002, "NTB"), "!QVCM124 bad");
  EXPECT_EQ(Comm(2002, "NTB"), "any");
  EXPECT_EQ(com_.PendingSteps(), 0);
  EXPECT_EQ(com_.Requests(entry::kComm).size(), 5u);
  EXPECT_EQ(com_.OpenBuffers(), 0);
}

TEST_F(QvComDoubleScriptTest, AnUnscriptedExchangeFailsWithAClearText) {
  EXPECT_EQ(Comm(2002, "NTX"), "!QVComDouble: nothing scripted for Comm NTX");
}

TEST_F(QvComDoubleScriptTest, ADelayedStepHoldsItsAnswerNotTheOtherThreads) {
  com_.On(entry::kComm, "SLOW").After(std::chrono::milliseconds(1000)).Reply("slow");
  com_.On(entry::kCommString).Always().Reply("fast");
  std::string slow;
  std::thread worker([&] { slow = Comm(2002, "SLOW"); });
  // The slow Comm is under way once the double recorded it (a fixed pause was not enough on a
  // busy machine, where the worker may not have started yet).
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (com_.Requests(entry::kComm).empty() && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (com_.Requests(entry::kComm).empty()) {
    worker.join();
    FAIL() << "the slow Comm never began";
  }
  // Code 2006 is refused while another Comm runs, as the library refuses it.
  EXPECT_EQ(Comm(2006, "NTOTHER"), "!");
  char* reply = nullptr;
  uint32_t length = 0;
  char error[kQvComErrorTextSize] = {};
  EXPECT_EQ(Entry<QvComCommStringFn>(kQvComOrdCommString)(2002, "X", "", &reply, &length, error),
            1);
  Entry<QvComFreeBufferFn>(kQvComOrdFreeComBuffer)(reply);
  worker.join();
  EXPECT_EQ(slow, "slow");
}

TEST_F(QvComDoubleScriptTest, TheChannelRuleFollowsInitComAndTheThreadCopies) {
  com_.RequireChannel(true);
  com_.On(entry::kComm).Always().Reply("ok");
  EXPECT_EQ(Comm(2002, "NTX"), "!" + platform::Cp936(u8"QVCM123 通讯信道尚未建立!"));
  char error[kQvComErrorTextSize] = {};
  ASSERT_EQ(Entry<QvComInitComFn>(kQvComOrdInitCom)(nullptr, 0, "APPNAM=QvSdk ;", error), 1);
  EXPECT_EQ(Comm(2002, "NTX"), "ok");
  const uint32_t mainThread = platform::CurrentThreadId();
  std::string before;
  std::string after;
  std::thread([&] {
    before = Comm(2002, "NTX");
    char threadError[kQvComErrorTextSize] = {};
    Entry<QvComInitThreadGlobalDataFn>(kQvComOrdInitThreadGlobalData)(mainThread, threadError);
    after = Comm(2002, "NTX");
  }).join();
  EXPECT_EQ(before[0], '!');
  EXPECT_EQ(after, "ok");
  Entry<QvComUninitComFn>(kQvComOrdUninitCom)();
  EXPECT_EQ(Comm(2002, "NTX")[0], '!');
}

TEST_F(QvComDoubleScriptTest, BuffersNotHandedOutAreCountedNotFreed) {
  char foreign[4] = "abc";
  Entry<QvComFreeBufferFn>(kQvComOrdFreeComBuffer)(foreign);
  Entry<QvComFreeBufferFn>(kQvComOrdFreeComBuffer)(nullptr);
  EXPECT_EQ(com_.BadFrees(), 1);
  // The next test of the same program starts from a clean count.
  com_.Reset();
  EXPECT_EQ(com_.BadFrees(), 0);
}

}  // namespace
