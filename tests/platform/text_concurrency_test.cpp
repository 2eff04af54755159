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
#include "qvplatform/text_convert.h"

namespace {

TEST(TextConcurrency, ThreadsConvertAndReadSettingsTogether) {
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
        ok = ok && platform::AnsiCodePage() != 0;
        if (t == 0 && i % 50 == 0) platform::ReloadTextSettings();
        if (!ok) ++failures;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
