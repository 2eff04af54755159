/*
 * Puts the module loader under load from several threads. Workers only count failures, and the
 * main thread checks the count and the loader's final state after joining them all.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "qvplatform/modules.h"
#include "temp_installation.h"

namespace {

using IntFunction = int32_t (*)(int32_t);

// Threads load, bind, call and free the same modules at once while another looks them up: the
// loader's table stays consistent and every load is undone by exactly one free.
TEST(ModulesConcurrency, LoadBindAndFreeFromManyThreads) {
  // Declared before the threads start and destroyed after they are joined, so the modules' files
  // outlast their users.
  qvtest::TempInstallation installation;
  constexpr int kThreads = 6;
  constexpr int kRounds = 40;
  std::atomic<int> failures{0};
  std::atomic<bool> done{false};

  std::thread finder([&] {
    while (!done.load()) {
      platform::ModuleHandle found = platform::FindLoadedModule("QvTestOrdinals.dll");
      // A worker may free the module between the two calls, so the path is not checked.
      if (found != nullptr) (void)platform::ModuleFilePath(found);
    }
  });
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, t] {
      // Even threads share one module and odd threads the other, three workers on each.
      const char* name = t % 2 == 0 ? "QvTestOrdinals.dll" : "QvTestPlain.dll";
      for (int round = 0; round < kRounds; ++round) {
        platform::ModuleHandle module = platform::LoadModule(name);
        if (module == nullptr) {
          ++failures;
          // A failed load has nothing to free.
          continue;
        }
        if (t % 2 == 0) {
          auto twice = reinterpret_cast<IntFunction>(platform::BindByOrdinal(module, 1));
          // The null test comes first, so a missing entry is counted and not called.
          if (twice == nullptr || twice(round) != 2 * round) ++failures;
        } else if (platform::BindByName(module, "QvTestPlainAdd") == nullptr) {
          ++failures;
        }
        if (!platform::FreeModule(module)) ++failures;
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  // Set after the workers end, so that look-ups overlap their whole run.
  done = true;
  finder.join();

  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(platform::FindLoadedModule("QvTestOrdinals.dll"), nullptr);
  EXPECT_EQ(platform::FindLoadedModule("QvTestPlain.dll"), nullptr);
}

}  // namespace
