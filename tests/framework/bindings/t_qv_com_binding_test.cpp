// Building TQVCom on a module: required and optional ordinals, the thread set-up and the speed.
// One suite on both back ends (the QVCom double, and the built libQVCom.so against the simulated
// host, qvcom_back_end.h); the cases after it hide ordinals, read the double's record of the
// thread set-up or set its speed, and run on the double alone.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "framework/bindings/t_qv_com.h"
#include "framework/types/t_exception.h"
#include "qvcom/qvcom_ordinals.h"
#include "qvcom_back_end_test.h"
#include "qvcom_test_environment.h"
#include "qvplatform/threads.h"

namespace {

using qvtest::qvcom_entry::kCommString;
using qvtest::qvcom_entry::kInitThreadGlobalData;

class QvComBindingTest : public qvtest::QvComBackEndTest {};
// Each TEST_P of the suite runs twice, with the suffix Double or LibraryAgainstHost in its name.
INSTANTIATE_TEST_SUITE_P(BackEnds, QvComBindingTest, qvtest::kQvComBackEnds, qvtest::BackEndName);

TEST_P(QvComBindingTest, BindsEveryOrdinalOfTheContract) {
  const TQVCom& com = this->com();
  // The entries have different function types, so they are cast to one pointer type to share a
  // list. The constructor accepts null for some of them, such as pTestCom and pHttpCom, so
  // building the binding does not by itself prove that they were found.
  for (void* entry :
       {reinterpret_cast<void*>(com.pInitCom), reinterpret_cast<void*>(com.pTestCom),
        reinterpret_cast<void*>(com.pHttpCom), reinterpret_cast<void*>(com.pNeedRenewCert),
        reinterpret_cast<void*>(com.pGetDoubleCert),
        reinterpret_cast<void*>(com.pGetServerPublickey),
        reinterpret_cast<void*>(com.pRequestUrl)}) {
    EXPECT_NE(entry, nullptr);
  }
}

TEST_P(QvComBindingTest, AnotherThreadUsesTheChannelOnceItSharesTheBindingThreadsState) {
  host().AnswerConnectionTest(true);
  // Both start with the value the test does not expect, so each has to be set by the thread for
  // the test to pass. They are read only after join.
  bool alone = true, shared = false;
  std::thread([&] {
    alone = com().TestCom(" ");
    com().InitThreadGlobalData();
    shared = com().TestCom(" ");
  }).join();
  EXPECT_FALSE(alone) << "a thread without state has no channel";
  EXPECT_TRUE(shared);
}

// The thread passes its own id, and it has no state yet that could be copied.
TEST_P(QvComBindingTest, InitThreadGlobalDataWithAnUnknownIdRaisesTheLibraryText) {
  std::string message;
  std::thread([&] {
    // Caught inside the thread, since an exception leaving a thread's function would end the whole
    // process. Without an exception the message stays empty and the comparison fails.
    try {
      com().InitThreadGlobalData(platform::CurrentThreadId());
    } catch (const TException& e) {
      message = e.GetMessage();
    }
  }).join();
  EXPECT_EQ(message, "MainGlobalData not initialized.");
}

// ---- The double alone ----

class QvComBindingOnTheDoubleTest : public qvtest::QvComFixture {};

TEST_F(QvComBindingOnTheDoubleTest, AMissingRequiredOrdinalFailsWithQvfr036) {
  for (unsigned missing : {kQvComOrdComm, kQvComOrdFreeComBuffer, kQvComOrdRequestUrl,
                           kQvComOrdInitThreadGlobalData}) {
    SCOPED_TRACE(missing);
    com_.Reset();
    // One ordinal is hidden per round, after a reset, so a refusal can be put down to that entry
    // alone.
    com_.HideOrdinals({missing});
    try {
      TQVCom com(env_.module());
      FAIL() << "bound without a required ordinal";
    } catch (const TException& e) {
      EXPECT_EQ(e.GetMessage(), "QVFR036");
    }
  }
}

// Optional entries that the library lacks: false or TException with a text, never a call
// through null.
TEST_F(QvComBindingOnTheDoubleTest, MissingOptionalEntriesAnswerWithoutCallingTheLibrary) {
  // Hidden before the binding is built, because the constructor is where the entries are looked
  // up.
  com_.HideOrdinals(
      {kQvComOrdTestCom, kQvComOrdHttpCom, kQvComOrdNeedRenewCert, kQvComOrdGetDoubleCert});
  TQVCom com(env_.module());
  EXPECT_EQ(com.pTestCom, nullptr);
  EXPECT_EQ(com.pHttpCom, nullptr);
  EXPECT_EQ(com.pNeedRenewCert, nullptr);
  EXPECT_EQ(com.pGetDoubleCert, nullptr);

  EXPECT_FALSE(com.TestCom(" "));
  EXPECT_EQ(com.NeedRenewCert("KEY1"), "");
  std::string result = "kept";
  std::string error;
  // A missing HttpCom is reported by false and an error text naming the ordinal, with the result
  // left as it was. GetDoubleCert below returns no status to the test, so it raises instead.
  EXPECT_FALSE(com.HttpCom("bank.example", "x", "NONEPROXY", result, error));
  EXPECT_EQ(result, "kept");
  EXPECT_NE(error.find("ordinal 20"), std::string::npos) << error;
  std::string sign;
  std::string enc;
  std::string key;
  try {
    com.GetDoubleCert("CARD1", sign, enc, key);
    FAIL() << "no GetDoubleCert, yet it answered";
  } catch (const TException& e) {
    EXPECT_NE(e.GetMessage().find("ordinal 31"), std::string::npos) << e.GetMessage();
  }
  // The double recorded no request at all, so the answers above came from the binding itself.
  EXPECT_TRUE(com_.Requests().empty());
}

TEST_F(QvComBindingOnTheDoubleTest, InitThreadGlobalDataUsesTheThreadThatBound) {
  TQVCom com(env_.module());
  const uint32_t bindingThread = platform::CurrentThreadId();
  // The call without an id runs on a second thread, yet the id sent must be that of the thread
  // that built the binding. The request's text holds the id passed and its thread field the
  // caller, which is how the two are told apart below.
  std::thread([&] { com.InitThreadGlobalData(); }).join();
  const auto requests = com_.Requests(kInitThreadGlobalData);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].text, std::to_string(bindingThread));
  EXPECT_NE(requests[0].thread, bindingThread);
}

TEST_F(QvComBindingOnTheDoubleTest, SpeedTextFollowsTheLibrarysLastSpeed) {
  TQVCom com(env_.module());
  EXPECT_EQ(com.GetSpeed(), "0.0KB");
  // The text is in thousands with one decimal, cut and not rounded: 1234 gives 1.2, 999 gives 0.9
  // and 1050 gives 1.0. A speed of -1 gives an empty text.
  const struct {
    int32_t speed;
    const char* text;
  } cases[] = {{1234, "1.2KB"},   {999, "0.9KB"},  {0, "0.0KB"},
               {12000, "12.0KB"}, {1050, "1.0KB"}, {-1, ""}};
  // A sticky step, since the loop makes one exchange per case and a single-use step would be gone
  // after the first.
  com_.On(kCommString).Always().Reply("ok");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    com_.SetSpeed(c.speed);
    std::string result;
    com.CommString(2002, "NTQACINF", "A=1 ;", result);
    EXPECT_EQ(com.GetSpeed(), c.text);
  }
}

}  // namespace
