/*
 * Checks that concurrent writers to one registry folder lose nothing. Four threads write through
 * three FileRegistry objects and read each value back at once; after the join, each object must
 * list all the values.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "qvplatform/registry.h"
#include "registry_test_support.h"
#include "scratch_folder.h"

namespace {

using platform::FileRegistry;
using platform::kHKeyLocalMachine;
using platform::RegStatus;
using platform::RegValue;

// Threads share one registry object while two other objects on the same folder stand in for
// other processes (each holds its own cache and its own lock descriptor): every write survives.
TEST(RegistryConcurrency, ThreadsAndRegistriesOnOneFolderLoseNoWrite) {
  platform_test::ScratchFolder temp;
  const std::string folder = temp.path() + "reg";
  FileRegistry shared(folder);
  FileRegistry second(folder);
  FileRegistry third(folder);
  // Threads 0 and 1 use the same object at the same time, while 2 and 3 meet them only through the
  // files.
  FileRegistry* per_thread[] = {&shared, &shared, &second, &third};
  constexpr int kEach = 25;
  constexpr char kKey[] = "SOFTWARE\\ZRT\\QvSdk\\Threads";

  std::vector<std::thread> threads;
  // One slot per thread, so counting needs no lock; the slots are read after the join.
  std::vector<int> failures(std::size(per_thread), 0);
  for (size_t t = 0; t < std::size(per_thread); ++t) {
    threads.emplace_back([&, t] {
      FileRegistry& registry = *per_thread[t];
      for (int i = 0; i < kEach; ++i) {
        // Thread number and index make each name unique, so 4 threads with 25 writes must leave
        // 100 values.
        const std::string name = "t" + std::to_string(t) + "-" + std::to_string(i);
        if (registry.SetValue(kHKeyLocalMachine, kKey, RegValue::Dword(name, i)) !=
            RegStatus::kOk) {
          ++failures[t];
        }
        RegValue value;
        if (registry.QueryValue(kHKeyLocalMachine, kKey, name, &value) != RegStatus::kOk ||
            value.dword != static_cast<uint32_t>(i)) {
          ++failures[t];
        }
        std::vector<std::string> names;
        // The result is not checked; the call adds a walk over the keys while other threads write.
        registry.EnumSubKeys(kHKeyLocalMachine, "SOFTWARE\\ZRT", &names);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  for (size_t t = 0; t < failures.size(); ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
  for (FileRegistry* registry : {&shared, &second, &third}) {
    std::vector<RegValue> values;
    ASSERT_EQ(registry->EnumValues(kHKeyLocalMachine, kKey, &values), RegStatus::kOk);
    EXPECT_EQ(values.size(), std::size(per_thread) * kEach);
  }
}

}  // namespace
