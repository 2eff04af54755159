// The language layer and the error-log writer are replaced while other threads use them.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/common/common_helpers.h"
#include "fake_language_layer.h"
#include "framework/text/error_log_seam.h"
#include "framework/text/host_text_checks.h"

namespace {

TEST(LanguageLayerConcurrencyTest, ReplacedWhileInUse) {
  // The replacer installs this same layer again and again, so each lookup has one right answer
  // whichever installation it meets.
  auto layer = std::make_shared<FakeLanguageLayer>(936);
  layer->AddMessage("QVFR040", "cannot read");
  ScopedLanguageLayer installed(layer);
  std::atomic<int> entries{0};
  const ErrorLogWriter previous =
      SetErrorLogWriter([&entries](const std::string&, const std::string&) { ++entries; });

  std::atomic<bool> stop{false};
  std::thread replacer([&] {
    while (!stop) {
      InstallLanguageLayer(layer);
      // Every writer adds to the same counter, so an entry is counted no matter which writer is in
      // place when it arrives.
      SetErrorLogWriter([&entries](const std::string&, const std::string&) { ++entries; });
    }
  });
  std::vector<std::thread> users;
  for (int t = 0; t < 4; ++t) {
    users.emplace_back([] {
      for (int i = 0; i < 500; ++i) {
        EXPECT_EQ(LocalizeMessage("QVFR040", true), "cannot read");
        EXPECT_TRUE(CheckIllegalChar("A=\x01", true, "t"));
      }
    });
  }
  // The users are joined before stop is set, so replacement goes on during their whole run.
  for (std::thread& user : users) user.join();
  stop = true;
  replacer.join();
  // The test's writers hold a reference to the local counter and must be gone before it is
  // destroyed.
  SetErrorLogWriter(previous);
  // Four threads make 500 checks each, and each check logs one entry: 4 x 500 = 2000.
  EXPECT_EQ(entries.load(), 2000);
}

}  // namespace
