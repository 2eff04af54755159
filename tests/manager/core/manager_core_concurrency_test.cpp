// The manager core under several service threads at once: the counts lose no increment, the
// no-user handler makes its binding once, the communication log loses no line, and the system
// parameters are loaded once.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "installation/built_paths.h"
#include "manager/core/binding/no_user_request.h"
#include "manager/core/logs/manager_logs.h"
#include "manager/core/processing/manager_global_var.h"
#include "manager/core/processing/process_request.h"
#include "manager_test_support.h"
#include "qvsdk_double/qvsdk_double.h"

namespace {

// Lets four threads at a time work on one shared object, then compares the totals with the number
// of calls made. The first test sends requests through one request processor into the double of
// the QVSDK library and reads back the process-wide counts, the double's own call count and the
// two log files. The second lets the threads race into one load of the system parameters. The
// threads make no test assertions themselves: they raise an atomic counter, which is checked once
// all of them have been joined.
constexpr int kThreads = 4;
// Odd on purpose of the sums below: 25 rounds are 13 even and 12 odd ones, so served and refused
// requests have different totals and cannot be mistaken for each other.
constexpr int kRounds = 25;

template <typename Work>
void RunThreads(Work work) {
  std::vector<std::thread> threads;
  // The number is captured by value because the loop changes it while threads start; the work may
  // be captured by reference because the joins below finish before it goes out of scope.
  for (int t = 0; t < kThreads; ++t) threads.emplace_back([&work, t] { work(t); });
  for (std::thread& thread : threads) thread.join();
}

TEST(ManagerCoreConcurrencyTest, RequestsWithoutAUserOnManyThreads) {
  manager_test::ManagerEnvironment env(qvtest::InstallationPlan().With(
      qvtest::InstalledFile{QV_TEST_QVSDK_DOUBLE, "Bin/libQVSDK.so"}));
  manager_test::PlainEncoder encoder;
  manager::ManagerLogs logs(&encoder);
  logs.SetCommLogOn(true);
  manager::HandleNoUserRequest handler("QVSDK");
  manager::RequestProcessorParts parts;
  parts.noUser = &handler;
  parts.logs = &logs;
  parts.checkClient = [](const QVString&) { return true; };
  auto processor = std::make_unique<manager::ProcessRequest>(parts);

  manager::QVSdk control("QVSDK");
  const auto script = reinterpret_cast<QvSdkDoubleControlFn>(
      platform::BindByName(control.module, kQvSdkDoubleControlSymbol));
  QvSdkDoubleScript answer;
  answer.reply = "<answer/>";
  // The answer has to be in place before the threads start, since each even round compares its
  // reply with it.
  script(&answer, nullptr, 1);

  // The counts belong to the process, not to this processor, so the test looks at differences from
  // here on.
  const int requestsBefore = manager::GetRequestCount();
  const int failedBefore = manager::GetFailedRequestCount();
  std::atomic<int> wrong{0};
  RunThreads([&](int t) {
    for (int i = 0; i < kRounds; ++i) {
      const std::string info =
          i % 2 == 0 ? "<FUNNAM>VerifySignature</FUNNAM>" : "<FUNNAM>XmlComm</FUNNAM>";  // refused
      const std::string request = "<?xml version=\"1.0\" encoding=\"GBK\"?><ZRTSDKPGK><INFO>" +
                                  info + "<DATTYP>2</DATTYP></INFO></ZRTSDKPGK>";
      const std::string reply =
          processor->HandleRequest(request, "10.0.0." + std::to_string(t), true);
      // Raised when just one side holds: a served round without the double's answer, or a refused
      // round that has it.
      if ((i % 2 == 0) != (reply == "<answer/>")) ++wrong;
    }
  });
  processor.reset();

  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(manager::GetRequestCount() - requestsBefore, kThreads * kRounds);
  // One failure for each odd round: 25 / 2 = 12 per thread, 48 in all.
  EXPECT_EQ(manager::GetFailedRequestCount() - failedBefore, kThreads * (kRounds / 2));
  QvSdkDoubleState state;
  script(nullptr, &state, 0);
  // Only the even rounds may reach the library: (25 + 1) / 2 = 13 per thread, 52 in all, which
  // with the 48 refusals makes the 100 requests.
  EXPECT_EQ(state.xmlCommCalls, kThreads * ((kRounds + 1) / 2));
  // Every exchange left one receive and one send line, none of them torn.
  const std::string year = manager::YearText(manager::ToLocalStamp(manager::LogClock::now()));
  const std::string day = manager::DayText(manager::ToLocalStamp(manager::LogClock::now()));
  // The requests carry no LGNNAM, so the file names have no user part before "(Request)" or the
  // day.
  const std::string received =
      manager_test::ReadWhole(env.install() + "Log/" + year + "/(Request)_" + day + "_1.txt");
  const std::string sent =
      manager_test::ReadWhole(env.install() + "Log/" + year + "/" + day + "_1.txt");
  size_t receiveEntries = 0;
  for (size_t at = received.find("receive: ------ "); at != std::string::npos;
       at = received.find("receive: ------ ", at + 1)) {
    ++receiveEntries;
  }
  size_t sendEntries = 0;
  for (size_t at = sent.find("send: ------ "); at != std::string::npos;
       at = sent.find("send: ------ ", at + 1)) {
    ++sendEntries;
  }
  EXPECT_EQ(receiveEntries, static_cast<size_t>(kThreads * kRounds));
  EXPECT_EQ(sendEntries, static_cast<size_t>(kThreads * kRounds));
}

// Counts the reads of the parameter file; the counter is atomic because a faulty load could let
// several threads in here together.
class CountingReader : public manager::EncryptedFileReader {
 public:
  bool DecryptFileDefault(const QVString&, std::string& content) override {
    ++calls;
    content = "[QVSDK]\nRELOGIN_INTERVAL=700\n[QVSDKSIMPLELOG]\nC1=\n";
    return true;
  }
  std::atomic<int> calls{0};
};

TEST(ManagerCoreConcurrencyTest, SystemParametersLoadOnce) {
  manager_test::ManagerEnvironment env;
  CountingReader reader;
  manager::TManagerGlobalVar globals(&reader);
  std::atomic<int> wrong{0};
  RunThreads([&](int) {
    globals.Load();
    // Read straight after the thread's own Load, so a thread that lost the race must also find the
    // values in place when Load returns.
    if (globals.ReloginInterval() != 700 || !globals.IsSimpleLogCorporation("C1")) ++wrong;
  });
  EXPECT_EQ(reader.calls.load(), 1);
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
