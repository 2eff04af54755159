// Conversions, the literal cache and the text settings from many threads at once: each thread
// uses its own iconv descriptors, and the shared caches are guarded.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "qvplatform/chinese_variants.h"
#include "qvplatform/code_page.h"
#include "qvplatform/literal_text.h"
#include "qvplatform/registry.h"
#include "qvplatform/text_convert.h"
#include "scratch_folder.h"

namespace {

TEST(TextConcurrency, ThreadsConvertAndReadSettingsTogether) {
  // The settings come from a registry of the test's own, never the user's.
  platform_test::ScratchFolder scratch;
  platform::FileRegistry registry(scratch.path());
  ASSERT_EQ(registry.SetValue(platform::kHKeyLocalMachine,
                              "SYSTEM\\CurrentControlSet\\Control\\Nls\\CodePage",
                              platform::RegValue::Sz("ACP", "950")),
            platform::RegStatus::kOk);
  platform::Registry* previous = platform::SetProcessRegistry(&registry);
  platform::ReloadTextSettings();
  constexpr int kThreads = 8;
  constexpr int kRounds = 200;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < kRounds; ++i) {
        bool ok = platform::ConvertText("\xD6\xD0", 936, 950) == "\xA4\xA4";
        ok = ok && platform::ToTraditionalChinese("\xB9\xFA", 936, 65001) == "\xE5\x9C\x8B";
        ok = ok && platform::Cp936(u8"中文") == "\xD6\xD0\xCE\xC4";
        ok = ok && platform::Cp950(i % 2 == 0 ? u8"銀" : u8"行").size() == 2;
        ok = ok && platform::AnsiCodePage() == 950;
        ok = ok && platform::ConvertText("\xA4\xA4", 0, 65001) == "\xE4\xB8\xAD";
        if (t == 0 && i % 50 == 0) platform::ReloadTextSettings();
        if (!ok) ++failures;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  platform::SetProcessRegistry(previous);
  platform::ReloadTextSettings();
}

}  // namespace
