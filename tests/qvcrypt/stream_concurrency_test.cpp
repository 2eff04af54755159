// Streams sealed and opened on many threads at once: each thread keeps its own cipher contexts
// and its own block of salts and nonces, and no two streams share a salt and nonce.
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "stream_format.h"

namespace {

using qvcrypt::StreamKey;
using qvcrypt::StreamKeyKind;

TEST(StreamConcurrencyTest, ThreadsSealAndOpenWithUniqueSaltsAndNonces) {
  constexpr int kThreads = 8;
  constexpr int kStreams = 100;
  const StreamKey key{StreamKeyKind::kInstallation, std::string(32, '\x33')};
  std::mutex mutex;
  std::set<std::string> headers;
  int failures = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kStreams; ++i) {
        const std::string content(static_cast<size_t>(i * 13), static_cast<char>('a' + t));
        const std::string sealed = qvcrypt::SealStream(content, key);
        const bool opened = qvcrypt::OpenStream(sealed, key) == content;
        std::lock_guard<std::mutex> lock(mutex);
        if (!opened) ++failures;
        headers.insert(sealed.substr(6, 28));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(headers.size(), static_cast<size_t>(kThreads * kStreams));
}

}  // namespace
