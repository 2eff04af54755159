// Building TQVCrypt on a module: required and optional ordinals, the main thread and the shared
// per-thread state.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <thread>

#include "framework/bindings/t_qv_crypt.h"
#include "framework/crypt_test_environment.h"
#include "qvplatform/modules.h"
#include "qvplatform/threads.h"
#include "framework/types/t_exception.h"

namespace {

class CryptBindingTest : public ::testing::Test {
 protected:
  qvtest::CryptTestEnvironment& env_ = qvtest::SharedCryptEnvironment();

  void TearDown() override {
    ::unsetenv("QVCRYPT_DOUBLE_MISSING");
    // Each TQVCrypt is local to a test body, so it is gone before the module that its pointers
    // lead into is unloaded.
    if (double_ != nullptr) platform::FreeModule(double_);
  }

  // The stand-in module without the listed ordinals.
  void* DoubleWithout(const char* missing) {
    ::setenv("QVCRYPT_DOUBLE_MISSING", missing, 1);
    // Loaded once and then reused, so the loop over 49, 17 and 4 changes only the variable and
    // relies on it being read again for each binding.
    if (double_ == nullptr) double_ = platform::LoadModule("QvCryptDouble.dll");
    return double_;
  }

  platform::ModuleHandle double_ = nullptr;
};

TEST_F(CryptBindingTest, BindsAndRecordsTheMainThread) {
  TQVCrypt crypt(env_.module(), "QvSdk");
  int32_t stored = 0;
  ASSERT_TRUE(env_.store().GetInt("SYS:BASE:MAINTHREADID", &stored));
  // The store holds a signed number, so it is cast back before being compared with the unsigned
  // thread id.
  EXPECT_EQ(static_cast<uint32_t>(stored), platform::CurrentThreadId());
  EXPECT_NE(crypt.pInitCryptThreadData, nullptr);
  EXPECT_NE(crypt.pWriteDoubleCert, nullptr);
}

TEST_F(CryptBindingTest, ASecondBindingOnAnotherThreadMovesTheMainThread) {
  TQVCrypt first(env_.module(), "QvSdk");
  uint32_t otherId = 0;
  std::thread([&] {
    TQVCrypt second(env_.module(), "QvSdk");
    otherId = platform::CurrentThreadId();
  }).join();
  int32_t stored = 0;
  ASSERT_TRUE(env_.store().GetInt("SYS:BASE:MAINTHREADID", &stored));
  EXPECT_EQ(static_cast<uint32_t>(stored), otherId);
  EXPECT_NE(otherId, platform::CurrentThreadId());
}

TEST_F(CryptBindingTest, OptionalOrdinalsMayBeMissing) {
  TQVCrypt crypt(DoubleWithout("31,36"), "QvSdk");
  EXPECT_EQ(crypt.pInitCryptThreadData, nullptr);
  EXPECT_EQ(crypt.pWriteDoubleCert, nullptr);
  try {
    crypt.InitThreadGlobalData();
    FAIL() << "a thread was set up without ordinal 31";
  } catch (const TException& e) {
    EXPECT_NE(e.GetMessage().find("ordinal 31"), std::string::npos) << e.GetMessage();
  }
}

TEST_F(CryptBindingTest, AnyOtherMissingOrdinalFailsWithQvfr037) {
  for (const char* missing : {"49", "17", "4"}) {
    SCOPED_TRACE(missing);
    try {
      TQVCrypt crypt(DoubleWithout(missing), "QvSdk");
      FAIL() << "bound without a required ordinal";
    } catch (const TException& e) {
      EXPECT_EQ(e.GetMessage(), "QVFR037");
    }
  }
}

TEST_F(CryptBindingTest, StoreFailureStopsConstruction) {
  env_.store().SetFailing(true);
  // This check does not end the test when it fails, so the shared store is reset on the next line
  // either way.
  EXPECT_THROW(TQVCrypt(env_.module(), "QvSdk"), TException);
  env_.store().SetFailing(false);
}

TEST_F(CryptBindingTest, OtherThreadsShareTheMainThreadsState) {
  TQVCrypt crypt(env_.module(), "QvSdk");
  // The starting text tells a worker that never got through from one that succeeded and cleared
  // it.
  std::string sharedError = "not run";
  std::string strangerError;
  std::thread worker([&] {
    try {
      crypt.InitThreadGlobalData();
      sharedError.clear();
    } catch (const TException& e) {
      sharedError = e.GetMessage();
    }
    try {
      crypt.InitThreadGlobalData(1);  // no thread with crypto state has id 1
    } catch (const TException& e) {
      strangerError = e.GetMessage();
    }
    // Errors are the thread's own: the main thread does not see this one.
  });
  // Both strings are written by the worker, so they may be read only after the join.
  worker.join();
  EXPECT_EQ(sharedError, "");
  EXPECT_NE(strangerError.find("thread 1"), std::string::npos) << strangerError;
  EXPECT_EQ(crypt.GetLastError(), "");
}

}  // namespace
