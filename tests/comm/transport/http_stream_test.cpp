// The streamed GET against a local server: blocks and progress, the size limit, the reply checks,
// the ways a transfer ends early, and the download into a private file.
#include "comm/transport/http_stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "comm/transport/http_client.h"
#include "support/local_http_server.h"

namespace qvcom {
namespace {

using comm_test::LocalHttpServer;
using Outcome = HttpStreamOutcome;

constexpr size_t kBodySize = 300000;

class HttpStreamTest : public ::testing::Test {
 protected:
  // The routes are registered before Start, and port_ is known only after it, so Request must not
  // be used earlier.
  void SetUp() override {
    // The letters cycle, so a lost or swapped block shows up when the bodies are compared: index
    // 25 is 'z', 26 is 'a' again, and the last one, 299999, is 'l'.
    for (size_t i = 0; i < kBodySize; ++i) body_ += static_cast<char>('a' + i % 26);
    server_.Server().Get("/file", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(body_, "application/octet-stream");
    });
    server_.Server().Get("/empty", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("", "application/octet-stream");
    });
    // A body of unannounced length: 1000 blocks of 1000 bytes.
    server_.Server().Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream",
                                       [](size_t offset, httplib::DataSink& sink) {
                                         const std::string block(1000, 'c');
                                         // The offset is the number of bytes written so far. The
                                         // thousandth block goes out at offset 999000, and the
                                         // call at 1000000 ends the body.
                                         if (offset >= 1000000) {
                                           sink.done();
                                           return true;
                                         }
                                         return sink.write(block.data(), block.size());
                                       });
    });
    // 100 bytes announced, 10 sent, then the connection closes.
    server_.Server().Get("/short", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(100, "application/octet-stream",
                               [](size_t, size_t, httplib::DataSink& sink) {
                                 sink.write("0123456789", 10);
                                 // Returning false makes the library give up on the reply, which
                                 // leaves the client with 10 of the 100 bytes.
                                 return false;
                               });
    });
    server_.Server().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    server_.Server().Get("/silent", [](const httplib::Request&, httplib::Response& res) {
      // Longer than the 300 ms the time-out test allows, yet well under the 5000 ms that Request
      // sets.
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      res.set_content("late", "text/plain");
    });
    port_ = server_.Start();
  }

  // Direct access keeps a system proxy from getting between the client and the loopback server.
  // Paths are given without the leading slash: "file" has to reach the route "/file".
  HttpRequestSpec Request(const std::string& path) const {
    HttpRequestSpec request;
    request.proxy.access = ProxySetting::Access::kDirect;
    request.host = "127.0.0.1";
    request.port = port_;
    request.path = path;
    request.timeoutMs = 5000;
    return request;
  }

  // The GET of the path into a string.
  HttpStreamResult Fetch(const std::string& path, std::string& received,
                         const HttpStreamOptions& options = {}) {
    return client_.Get(
        Request(path),
        [&received](std::string_view block) {
          // The view is copied into the caller's string. Bytes are appended, so a test that reuses
          // the string has to clear it when the content matters.
          received.append(block);
          return true;
        },
        options);
  }

  LocalHttpServer server_;
  std::string port_;
  std::string body_;
  HttpClient client_;
};

TEST_F(HttpStreamTest, BodyArrivesInBlocksWithProgress) {
  std::string received;
  std::vector<int64_t> counts;
  HttpStreamOptions options;
  options.progress = [&](int64_t count, int64_t announced) {
    EXPECT_EQ(announced, static_cast<int64_t>(kBodySize));
    // A count reported twice in a row is kept once, so the checks below see only the steps at
    // which the body grew. A count that went back would still be kept and fail the sorted check.
    if (counts.empty() || counts.back() != count) counts.push_back(count);
    return true;
  };
  const HttpStreamResult result = Fetch("file", received, options);
  ASSERT_TRUE(result.ok()) << result.text;
  EXPECT_EQ(received, body_);
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.announced, static_cast<int64_t>(kBodySize));
  EXPECT_EQ(result.received, static_cast<int64_t>(kBodySize));
  ASSERT_GT(counts.size(), 1u);  // more than one block, each one told
  EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
  EXPECT_EQ(counts.back(), static_cast<int64_t>(kBodySize));

  // An announced length of zero is a complete transfer, not an error.
  std::string empty;
  EXPECT_TRUE(Fetch("empty", empty).ok());
  EXPECT_EQ(empty, "");
}

TEST_F(HttpStreamTest, SizeLimitRefusesAnnouncedAndGrowingBodies) {
  HttpStreamOptions options;
  // One byte less than the body, so the announced 300000 already exceeds the limit of 299999.
  options.maxBytes = kBodySize - 1;
  std::string received;
  HttpStreamResult result = Fetch("file", received, options);
  EXPECT_EQ(result.outcome, Outcome::kTooLarge);
  EXPECT_EQ(received, "");  // refused on the announced length, before any byte is handed on
  EXPECT_EQ(result.announced, static_cast<int64_t>(kBodySize));

  // Exactly the limit passes.
  options.maxBytes = kBodySize;
  EXPECT_TRUE(Fetch("file", received, options).ok());

  // Without a length the body is stopped where it passes the limit.
  options.maxBytes = 5500;
  // The fetch before this one left 300000 bytes in the string, which would break the size checks
  // below.
  received.clear();
  result = Fetch("chunked", received, options);
  EXPECT_EQ(result.outcome, Outcome::kTooLarge);
  EXPECT_LE(received.size(), 5500u);
  // The result counts the bytes handed to the sink, so it must agree with the string even where
  // the transfer was cut.
  EXPECT_EQ(result.received, static_cast<int64_t>(received.size()));

  // No limit at all for a sink that keeps nothing.
  options.maxBytes = -1;
  int64_t counted = 0;
  result = client_.Get(
      Request("chunked"),
      [&counted](std::string_view block) {
        counted += static_cast<int64_t>(block.size());
        return true;
      },
      options);
  EXPECT_TRUE(result.ok()) << result.text;
  EXPECT_EQ(counted, 1000000);
}

TEST_F(HttpStreamTest, RepliesThatFailTheChecks) {
  HttpStreamOptions needsLength;
  needsLength.requireLength = true;
  const struct {
    const char* path;
    HttpStreamOptions options;
    Outcome outcome;
    long status;
  } kCases[] = {
      {"missing", {}, Outcome::kBadStatus, 404},
      {"chunked", needsLength, Outcome::kNoLength, 200},
      {"short", {}, Outcome::kWrongLength, 200},
  };
  for (const auto& c : kCases) {
    std::string received;
    const HttpStreamResult result = Fetch(c.path, received, c.options);
    EXPECT_EQ(result.outcome, c.outcome) << c.path << ": " << result.text;
    EXPECT_EQ(result.status, c.status) << c.path;
    EXPECT_FALSE(result.text.empty()) << c.path;
    // A short body is noticed only when the connection closes, so its first bytes may already have
    // reached the sink. The other two replies are refused on their status or headers, before the
    // sink sees anything.
    if (c.outcome != Outcome::kWrongLength) {
      EXPECT_EQ(received, "") << c.path;
    }
  }
}

TEST_F(HttpStreamTest, SinkOrProgressStopsTheTransfer) {
  int blocks = 0;
  HttpStreamResult result =
      client_.Get(Request("file"), [&blocks](std::string_view) { return ++blocks < 2; });
  EXPECT_EQ(result.outcome, Outcome::kSinkFailed);
  EXPECT_EQ(blocks, 2);
  EXPECT_LT(result.received, static_cast<int64_t>(kBodySize));

  HttpStreamOptions options;
  // Ends the transfer at the first report of 1000 bytes or more, far from the 1000000 the server
  // would send.
  options.progress = [](int64_t received, int64_t) { return received < 1000; };
  std::string received;
  result = Fetch("chunked", received, options);
  EXPECT_EQ(result.outcome, Outcome::kStopped);
  EXPECT_EQ(result.received, static_cast<int64_t>(received.size()));
  EXPECT_LT(received.size(), 1000000u);

  // The client serves the next request after a stopped one.
  received.clear();
  EXPECT_TRUE(Fetch("file", received).ok());
  EXPECT_EQ(received, body_);
}

TEST_F(HttpStreamTest, SilentAndAbsentServersEndTheTransfer) {
  HttpRequestSpec silent = Request("silent");
  // The server answers after 1500 ms, so a limit of 300 ms runs out before any byte of the reply
  // arrives.
  silent.timeoutMs = 300;
  HttpStreamResult result = client_.Get(silent, [](std::string_view) { return true; });
  EXPECT_EQ(result.outcome, Outcome::kTimedOut);
  EXPECT_EQ(result.text, "The operation timed out");

  HttpRequestSpec absent = Request("file");
  // Nothing is expected to listen on port 1 of the loopback address, so the connection fails and
  // the status stays 0 for want of a reply.
  absent.port = "1";
  result = client_.Get(absent, [](std::string_view) { return true; });
  EXPECT_EQ(result.outcome, Outcome::kNoConnection) << result.text;
  EXPECT_EQ(result.status, 0);
}

TEST_F(HttpStreamTest, DownloadToFileWritesAPrivateFile) {
  // The process id and the server's port make the folder's name differ between test runs that go
  // on at the same time.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("qv_stream_" + std::to_string(::getpid()) + "_" + port_);
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "download").string();
  platform::FileSystem& fs = platform::DefaultFileSystem();
  // The file exists beforehand, so the download has to replace its content rather than add to it.
  ASSERT_TRUE(fs.WriteFile(path, "older and longer content than the file").ok());

  HttpStreamResult result = DownloadToFile(client_, Request("file"), fs, path, {});
  ASSERT_TRUE(result.ok()) << result.text;
  std::string bytes;
  ASSERT_TRUE(fs.ReadFile(path, &bytes).ok());
  EXPECT_EQ(bytes, body_);
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // The mask leaves the permission bits alone; 0600 means that only the owner can read and write
  // the file.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // A refused reply leaves the made file empty.
  result = DownloadToFile(client_, Request("missing"), fs, path, {});
  EXPECT_EQ(result.outcome, Outcome::kBadStatus);
  ASSERT_TRUE(fs.ReadFile(path, &bytes).ok());
  EXPECT_EQ(bytes, "");

  // The parent folder "absent" was never made, so the file can't be created there and the outcome
  // names the file, not the transfer.
  result = DownloadToFile(client_, Request("file"), fs, (folder / "absent" / "file").string(), {});
  EXPECT_EQ(result.outcome, Outcome::kNoFile);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace qvcom
