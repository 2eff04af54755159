// Several threads attached to one login check signatures at once: the bank's key is fetched
// from the host once and every check uses it.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "crypto/test_key_pair.h"
#include "session/loaded_sdk.h"

namespace session_test {
namespace {

using qvtest::TestKeyPair;

TEST(SessionConcurrencyTest, AttachedThreadsShareOneKeyFetch) {
  static LoadedSdk sdk;  // kept until the process ends, as in an application
  const TestKeyPair bank;
  sdk.com().Reset();
  sdk.com().On("GetServerPublickey").Always().Reply(bank.PublicKeyHex());
  char message[QVSDK_MESSAGE_SIZE];
  ASSERT_EQ(sdk.login("LGNTYP=2 ;LGNNAM=ALICE", 0, message), 0) << message;

  const std::string data = "MCHNBR=0755 ;ORDER=7";
  const std::string properties = "SIGDTA=" + bank.SignBase64(data);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&] {
      char text[QVSDK_MESSAGE_SIZE];
      if (sdk.login("LGNTYP=-2 ;LGNNAM=ALICE", 0, text) != 0) ++failures;
      for (int round = 0; round < 3; ++round) {
        if (sdk.verifySignature(data.c_str(), properties.c_str(), text) != 0) ++failures;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(sdk.com().Requests("GetServerPublickey").size(), 1u);
  EXPECT_EQ(sdk.logout(message), 0);
  sdk.com().Reset();
}

}  // namespace
}  // namespace session_test
