// Threads attached to the main container load, look up and call plug-ins at once, while the main
// form's handler loads on request: one registration per plug-in, every call answered, and a
// release at the end that leaves nothing behind.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/bindings/gdm.h"
#include "framework/bindings/plugin_loader.h"
#include "framework/bindings/plugin_manager.h"
#include "platform/fake_user_interface.h"
#include "platform/scoped_user_interface.h"
#include "store/gdm_installation.h"

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 50;

using PluginManagerConcurrencyTest = gdm_test::GdmFixture;

TEST_F(PluginManagerConcurrencyTest, ThreadsLoadAndCallPluginsAtOnce) {
  auto ui = std::make_shared<platform::test_support::FakeUserInterface>();
  platform::test_support::ScopedUserInterface scopedUi(ui);
  ui->SetSendHandler([](uint32_t number, int64_t, std::string_view text) -> int64_t {
    return number == PluginManager::kLoadPluginMessage ? HandleLoadPluginMessage(text) : 0;
  });
  PluginManager& manager = PluginManager::GetInstance();
  const uint32_t mainId = GDM::MainThreadId();

  std::atomic<int> failures{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      if (GDM::AttachDataContainer(mainId) == 0) ++failures;
      while (!go.load()) std::this_thread::yield();
      for (int i = 0; i < kRounds; ++i) {
        // Half the threads load directly, the others through a call's load request.
        if (t % 2 == 0 && LoadPluginFromPluginFolder("Echo") == nullptr) ++failures;
        std::string result;
        std::string error;
        const std::string left = std::to_string(t);
        if (GDM::CallPluginFunction("Echo", left, "x", result, error) != 0 ||
            result != left + "|x") {
          ++failures;
        }
        if (manager.Find("Echo") == nullptr) ++failures;
      }
    });
  }
  go = true;
  for (std::thread& thread : threads) thread.join();

  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(manager.Names(), std::vector<QVString>{"Echo"});
  delete &manager;
  EXPECT_EQ(platform::FindLoadedModule("Plugin/libEcho.so"), nullptr);
}

}  // namespace
