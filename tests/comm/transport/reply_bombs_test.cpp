// What a bank's server may send back that weighs little and would take much: a gzip-encoded reply
// is handed on as the bytes that came, never inflated, and an endless reply ends at the
// transport's bound (64 MB) with its failure text instead of growing with the stream.
#include <gtest/gtest.h>

#include <string>

#include "bombs/deflate_bomb.h"
#include "bombs/peak_memory.h"
#include "comm/codec/host_limits.h"
#include "comm/transport/http_client.h"
#include "comm/transport/http_request_ex.h"
#include "support/local_http_server.h"

namespace qvcom {
namespace {

HttpArguments Get(const std::string& port, const std::string& path) {
  return {.verb = kHttpGet,
          .proxy = "NONEPROXY",
          .host = "127.0.0.1",
          .port = port,
          .path = path,
          .timeoutMs = 10000};
}

class ReplyBombsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Server().Get("/gzip", [this](const httplib::Request&, httplib::Response& res) {
      res.set_header("Content-Encoding", "gzip");
      res.set_content(gzip_, "application/octet-stream");
    });
    // A reply that states four times the bound and sends pieces of 64 KB until the client goes
    // away; the pieces are written as they are (a chunked writer would copy each one).
    server_.Server().Get("/endless", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(4 * kMaxHostLength, "application/octet-stream",
                               [](size_t, size_t, httplib::DataSink& sink) {
                                 static const std::string piece(64 << 10, 'z');
                                 return sink.write(piece.data(), piece.size());
                               });
    });
    port_ = server_.Start();
  }

  const std::string gzip_ = bombs::GzipOfZeros(400ull << 20);
  comm_test::LocalHttpServer server_;
  std::string port_;
};

TEST_F(ReplyBombsTest, AGzipReplyIsHandedOnAsItCameAndNeverInflated) {
  HttpClient client;
  std::string reply;
  const bombs::PeakGrowth peak;
  ASSERT_EQ(HttpRequestEx(client, Get(port_, "gzip"), &reply), kHttpSucceeded) << reply;
  EXPECT_EQ(reply, gzip_);
  EXPECT_LT(peak.Growth(), 32u << 20);
}

// The reply is held up to the bound while it grows; its peak is not checked here, since the
// copies of a growing string that the address sanitizer keeps for a while make it vary.
TEST_F(ReplyBombsTest, AnEndlessReplyEndsAtTheBound) {
  HttpClient client;
  std::string reply;
  EXPECT_EQ(HttpRequestEx(client, Get(port_, "endless"), &reply), kHttpFailed);
  EXPECT_EQ(reply, "No enough memory.");
}

}  // namespace
}  // namespace qvcom
