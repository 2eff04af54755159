// Writers of the communication log on many threads: every entry is one whole line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "comm/log/comm_log.h"
#include "framework/types/base64.h"

namespace {

// Six threads append 40 entries each to one log without a lock of their own, so keeping lines
// whole is up to AppendCommLog alone. Each writer repeats its own letter 20 times; a mixed line
// would show as a tail of different letters or a broken start.
TEST(CommLogConcurrencyTest, LinesOfManyWritersNeverInterleave) {
  std::string pattern = "/tmp/qvcom-log-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::string install = pattern + "/";
  std::filesystem::create_directories(install + "SysProp");
  std::vector<std::thread> writers;
  for (int t = 0; t < 6; ++t) {
    writers.emplace_back([&, t] {
      for (int i = 0; i < 40; ++i) {
        EXPECT_TRUE(qvcom::AppendCommLog(install, "writer" + std::to_string(t),
                                         std::string(20, static_cast<char>('a' + t)),
                                         qvcom::kCommLogInfo));
      }
    });
  }
  for (std::thread& writer : writers) writer.join();

  std::ifstream in(install + "SysProp/comm.log", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t start = 0;
  int lines = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string entry = Base64::Decode(text.substr(start, end - start));
    ASSERT_EQ(entry.rfind("[INFO],", 0), 0u) << entry;
    const std::string tail = entry.substr(entry.size() - 20);
    EXPECT_EQ(tail, std::string(20, tail[0])) << entry;
    ++lines;
  }
  EXPECT_EQ(start, text.size());
  // The count cannot be 240: an entry is 60 characters, 80 in Base64 and 82 with CR LF, so 240 of
  // them need 19680 bytes and the file restarts on passing 5120.
  EXPECT_GT(lines, 0);
  std::filesystem::remove_all(install);
}

}  // namespace
