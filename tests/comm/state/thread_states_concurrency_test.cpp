// Threads that copy a main thread's state while the main thread works on it, and that convert
// texts through the shared converter while the main thread reloads its dictionary: no torn copy,
// no data race (this test also runs under the thread sanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "comm/language/language_converter.h"
#include "comm/state/thread_states.h"
#include "fake_encrypted_files.h"

namespace {

TEST(ThreadStatesConcurrencyTest, CopiesWhileTheMainThreadWorksAndConvertsWhileItReloads) {
  auto files = std::make_shared<comm_test::FakeEncryptedFiles>();
  files->Put("/inst/SysProp\\DictEng.dat", "Hello=Hi\r\n");
  auto main = std::make_shared<qvcom::ThreadStateCell>();
  main->data.converter = std::make_shared<qvcom::LanguageConverter>(files, "/inst/", "English");
  qvcom::StateRegistry registry;
  registry.Register(1, main);

  std::atomic<bool> stop{false};
  std::thread owner([&] {
    // The owning thread changes its state under its lock, as every export does.
    for (int i = 0; !stop.load(); ++i) {
      {
        std::lock_guard<std::mutex> lock(main->mutex);
        main->data.user_number = std::to_string(i);
        main->data.session_properties["SNO"] = std::to_string(i);
      }
      main->data.converter->LoadDictionary();
    }
  });
  std::vector<std::thread> sessions;
  for (int t = 0; t < 4; ++t) {
    sessions.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        qvcom::ThreadStateCell copy;
        ASSERT_TRUE(qvcom::CopyRegisteredState(registry, 1, copy));
        EXPECT_EQ(copy.data.user_number, copy.data.session_properties["SNO"]);
        EXPECT_EQ(copy.data.converter->Convert("Hello.", qvcom::kFromHost), "Hi.");
      }
    });
  }
  for (std::thread& session : sessions) session.join();
  stop = true;
  owner.join();
}

}  // namespace
