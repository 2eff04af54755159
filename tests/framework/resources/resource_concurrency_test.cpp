// Messages are read on several threads while another thread resets the resource databases and
// sets them up again: every read gives the message or, while the layer is reset, the text
// unchanged or the simplified-Chinese message it falls back to, and no connection is used or closed
// by a thread that does not own it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "qvplatform/literal_text.h"
#include "framework/resources/message_texts.h"
#include "framework/resources/msg_pool.h"
#include "framework/resources/text_translation.h"
#include "support/resource_installation.h"

namespace {

TEST(ResourceConcurrencyTest, ReadersDuringResetAndSetUp) {
  resource_test::Installation::Get().Restore();
  const uint32_t mainThread = GDM::MainThreadId();
  const std::string input = "QVFR040 ;a.ini";
  const std::string expected = "Failed to read the file a.ini";
  const std::string fallback = platform::Cp936(u8"读取文件a.ini失败");
  std::atomic<bool> stop{false};
  std::atomic<int> translated{0};
  std::atomic<int> wrong{0};

  std::vector<std::thread> readers;
  for (int i = 0; i < 4; ++i) {
    readers.emplace_back([&] {
      GDM::AttachDataContainer(mainThread);
      while (!stop.load()) {
        const std::string text = MessageText(input, 437, false);
        if (text == expected) {
          ++translated;
        } else if (text != input && text != fallback) {
          ++wrong;
        }
        const std::string ok = TranslateText(platform::Cp936(u8"确定"), 437);
        if (ok != "OK" && ok != platform::Cp936(u8"确定")) ++wrong;
        if (GetMsg("cm01", ltAnsi) != "Print Time") ++wrong;
      }
    });
  }
  std::thread resetter([&] {
    GDM::AttachDataContainer(mainThread);
    for (int round = 0; round < 200; ++round) {
      ResetResourceDatabases();
      InitResourceDatabases();
    }
    stop.store(true);
  });
  resetter.join();
  for (std::thread& reader : readers) reader.join();

  EXPECT_EQ(wrong.load(), 0);
  EXPECT_GT(translated.load(), 0);
  EXPECT_EQ(MessageText(input, 437, false), expected);
}

}  // namespace
