// The export table of the built libQVCrypt.so: every ordinal answers, entries never crash on bad
// arguments, failures leave a text per thread, and entries without a function yet fail cleanly.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "installation/built_paths.h"
#include "installation/test_installation.h"
#include "qvcrypt/qvcrypt_ordinals.h"

namespace {

// Opens the built module once for the suite and finds its entries through the one exported lookup,
// QvProcByOrdinal. At turns an ordinal into a typed function pointer, and LastError reads the
// calling thread's text through an ordinal of its own. The handle and the lookup pointer are
// static, so the tests share them and SetUpTestSuite must run first.
class OrdinalTableTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a test; RTLD_LOCAL
    // keeps the module's symbols out of later lookups.
    module_ = ::dlopen(QV_QVCRYPT_MODULE, RTLD_NOW | RTLD_LOCAL);
    // A fatal assertion returns from this function, so dlsym is not reached with a null handle.
    ASSERT_NE(module_, nullptr) << ::dlerror();
    proc_ = reinterpret_cast<void* (*)(unsigned)>(::dlsym(module_, "QvProcByOrdinal"));
    ASSERT_NE(proc_, nullptr);
  }

  template <typename Fn>
  static Fn At(unsigned ordinal) {
    // The cast is unchecked: Fn must have the signature of the entry at that ordinal.
    return reinterpret_cast<Fn>(proc_(ordinal));
  }

  static std::string LastError() {
    char text[kQvCryptLastErrorSize];
    // The filler holds no terminator, so the entry must write one itself, also when there is no
    // error to report.
    std::memset(text, 'x', sizeof text);
    At<QvCryptGetErrorTextFn>(kQvCryptOrdGetCryptErrorText)(text);
    return text;
  }

  static void* module_;
  static void* (*proc_)(unsigned);
};

void* OrdinalTableTest::module_ = nullptr;
void* (*OrdinalTableTest::proc_)(unsigned) = nullptr;

TEST_F(OrdinalTableTest, EveryOrdinalFromOneToTheLastHasAnEntry) {
  for (unsigned ordinal = 1; ordinal <= kQvCryptOrdLast; ++ordinal) {
    EXPECT_NE(proc_(ordinal), nullptr) << ordinal;
  }
  EXPECT_EQ(proc_(0), nullptr);
  EXPECT_EQ(proc_(kQvCryptOrdLast + 1), nullptr);
}

TEST_F(OrdinalTableTest, OrdinalsWithoutAFunctionFailWithAText) {
  // A reserved ordinal still has a callable entry, which returns 0 and puts its own number in the
  // text: 9 gives "QVCrypt: ordinal 9 has no function".
  for (unsigned ordinal : {9u, 16u, 28u, 44u, 45u, 46u, 49u}) {
    EXPECT_EQ(At<QvCryptReservedFn>(ordinal)(), 0);
    EXPECT_EQ(LastError(), "QVCrypt: ordinal " + std::to_string(ordinal) + " has no function");
  }
}

TEST_F(OrdinalTableTest, EntriesWithoutAFunctionYetFailCleanly) {
  EXPECT_EQ(At<QvCryptCreateFseFn>(kQvCryptOrdCreateFse)("chain", 0), 0);
  EXPECT_EQ(LastError(), "QVCrypt: CreateFSE is not available in this build");
}

TEST_F(OrdinalTableTest, KeyEntriesWithoutAKeyStoreFailCleanly) {
  // An installation of its own, with no key store: not the one this machine's registry names
  // (the run command's demo installs a test key there).
  qvtest::TestInstallation installation(qvtest::InstallationPlan().Named("qvcrypt-no-store"));
  char error[kQvCryptErrorTextSize] = {};
  EXPECT_EQ(At<QvCryptInitFseFn>(kQvCryptOrdInitFse)(1, "1234", error), 0);
  EXPECT_NE(error[0], '\0');
  // The caller's buffer and the thread's last error must carry the same text.
  EXPECT_EQ(LastError(), error);

  char cert[kQvCryptCertOutSize];
  // The seeds 'x' and 99 show that a failed read resets both outputs instead of leaving them as
  // they were.
  cert[0] = 'x';
  int32_t length = 99;
  At<QvCryptReadCertFn>(kQvCryptOrdReadCert)(cert, &length);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(cert[0], '\0');

  char keyNo[kQvCryptKeyNoOutSize];
  char keyError[kQvCryptKeyNoErrorSize] = {};
  EXPECT_EQ(At<QvCryptGetKeyNoFn>(kQvCryptOrdGetKeyNo)("", keyNo, &length, keyError), 0);
  EXPECT_NE(keyError[0], '\0');
  // Freeing after an InitFSE that failed has to return normally; there is no result to check.
  At<QvCryptFreeFseFn>(kQvCryptOrdFreeFse)();
}

TEST_F(OrdinalTableTest, BadArgumentsAreRefusedWithoutTouchingMemory) {
  auto rc4 = At<QvCryptRc4CryptFn>(kQvCryptOrdRc4Crypt);
  char buffer[8];
  char* out = buffer;
  // One argument is bad per call: negative length, null data, null output pointer, null key. The
  // text read afterwards belongs to the last call.
  EXPECT_EQ(rc4("data", -1, &out, "key"), 0);
  EXPECT_EQ(rc4(nullptr, 4, &out, "key"), 0);
  EXPECT_EQ(rc4("data", 4, nullptr, "key"), 0);
  EXPECT_EQ(rc4("data", 4, &out, nullptr), 0);
  EXPECT_EQ(LastError(), "QVCrypt: no key");

  auto encrypt = At<QvCryptSymkeyFn>(kQvCryptOrdSymkeyEncrypt);
  EXPECT_EQ(encrypt("key", 512, "data", &out, 4), 0);
  EXPECT_EQ(LastError(), "QVCrypt: unknown symmetric mode 512");

  auto digest = At<QvCryptDigestFn>(kQvCryptOrdDigest);
  char digestOut[kQvCryptDigestOutSize];
  char error[kQvCryptErrorTextSize] = {};
  int32_t length = 0;
  EXPECT_EQ(digest("abc", 3, 771, digestOut, &length, error), 0);
  EXPECT_STREQ(error, "QVCrypt: unknown digest algorithm 771");

  auto load = At<QvCryptLoadStreamFn>(kQvCryptOrdLoadEncryptStream);
  EXPECT_EQ(load(nullptr, &out, &length), 0);
  // Null is accepted by the free entry; reaching the end of the test is the check.
  At<QvCryptFreeBufferFn>(kQvCryptOrdFreeBuffer)(nullptr);
}

TEST_F(OrdinalTableTest, LastErrorBelongsToEachThreadAndSuccessClearsIt) {
  EXPECT_EQ(At<QvCryptReservedFn>(16)(), 0);
  std::string other = "not run";
  // The new thread has had no failure, so it reads an empty text. Joining before the comparison
  // makes the write to other visible here.
  std::thread([&] { other = LastError(); }).join();
  EXPECT_EQ(other, "");
  // The other thread's read must not have cleared this thread's text.
  EXPECT_FALSE(LastError().empty());
  char out[3];
  char* p = out;
  EXPECT_EQ(At<QvCryptRc4CryptFn>(kQvCryptOrdRc4Crypt)("abc", 3, &p, "k"), 1);
  EXPECT_EQ(LastError(), "");
}

TEST_F(OrdinalTableTest, ThreadStateIsSharedOnlyFromAThreadThatHasOne) {
  auto login = At<QvCryptLoginThreadInitFn>(kQvCryptOrdLoginThreadInit);
  auto share = At<QvCryptInitThreadDataFn>(kQvCryptOrdInitCryptThreadData);
  char error[kQvCryptThreadErrorSize];
  std::memset(error, 'x', sizeof error);
  // No thread with id 1 has logged in here, so there is no state to share. The strlen check below
  // holds only if the entry ended its text inside the buffer.
  EXPECT_EQ(share(1, error), 0);
  EXPECT_LT(std::strlen(error), sizeof error);

  uint32_t mainId = 0;
  std::thread([&] {
    login("global key");
    // The state is looked up by kernel thread id, and login has to run on this thread before
    // another one asks for its state.
    mainId = static_cast<uint32_t>(::gettid());
    int32_t result = -1;
    // The inner thread is joined while the outer one is still running, so mainId names a live
    // thread during the call.
    std::thread([&] { result = share(mainId, error); }).join();
    EXPECT_EQ(result, 1);
  }).join();
}

}  // namespace
