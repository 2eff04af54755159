// The download-speed probe: the rate's text, and real downloads from a local server.
#include "manager/monitoring/probes/download_speed.h"

#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "installation/test_installation.h"
#include "local_http_server.h"
#include "test_keys.h"

namespace {

constexpr char kSettingsKey[] = "SOFTWARE\\ZRT\\QvSdk\\Settings";

// The expected rate is bytes per millisecond times 1.024, rounded to two decimals with trailing
// zeros dropped. 12288 bytes in 1000 ms give 12.288 * 1.024 = 12.58, and 128000 in 1024 ms give
// 125 * 1.024 = 128. A time of zero gives 0 instead of a division by zero.
TEST(DownloadSpeedTest, RateTextIsANumberWithAtMostTwoDecimals) {
  const struct {
    uint64_t bytes;
    double ms;
    const char* text;
  } kCases[] = {
      {12288, 1000, "12.58KB/S"},
      {131072, 1024, "131.07KB/S"},
      {128000, 1024, "128KB/S"},
      {1000, 3, "341.33KB/S"},
      {1023, 1024, "1.02KB/S"},   // under a byte per millisecond: no longer 0
      {5000, 0.25, "20480KB/S"},  // within a millisecond: still a rate
      {0, 0, "0KB/S"},
      {5000, 0, "0KB/S"},
      {1, 100, "0.01KB/S"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(FormatDownloadRate(c.bytes, c.ms), c.text) << c.bytes << " in " << c.ms;
  }
  EXPECT_TRUE(IsHttpStatusOk(200));
  // Only 200 counts: other 2xx answers, redirects and 0 are refused.
  for (long status : {0L, 201L, 204L, 302L, 404L, 500L}) EXPECT_FALSE(IsHttpStatusOk(status));
}

class DownloadSpeedServerTest : public ::testing::Test {
 protected:
  // A new installation for each test, so a setting written by one test is not left in the next
  // one's fixture.
  qvtest::TestInstallation installation_;
};

TEST_F(DownloadSpeedServerTest, FileGivesARateAndEveryOtherAnswerUnknow) {
  comm_test::LocalHttpServer server;
  server.Server().Get("/file", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(std::string(200000, 'x'), "application/octet-stream");
  });
  server.Server().Get("/empty", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("", "text/plain");
  });
  server.Server().Get("/moved", [](const httplib::Request&, httplib::Response& response) {
    response.set_redirect("/file");
  });
  // The handlers are registered before the server starts. Start returns the port as text, which
  // completes the address.
  const std::string base = "http://127.0.0.1:" + server.Start();

  // A file from the machine itself comes within a millisecond: its rate is a number above 0.
  const std::string rate = MeasureDownloadSpeed(base + "/file");
  // Must stop the test here: for a text shorter than four characters the size() - 4 below would
  // wrap round and substr would throw.
  ASSERT_GT(rate.size(), 4u) << rate;
  EXPECT_EQ(rate.substr(rate.size() - 4), "KB/S") << rate;
  double number = 0;
  const std::string digits = rate.substr(0, rate.size() - 4);
  // Reading must end exactly at the last digit, so a stray character between the number and the
  // unit is noticed.
  const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  EXPECT_TRUE(read.ec == std::errc() && read.ptr == digits.data() + digits.size()) << rate;
  EXPECT_GT(number, 0) << rate;
  // An empty body with status 200 is a finished download with a rate of zero, not a failure.
  EXPECT_EQ(MeasureDownloadSpeed(base + "/empty"), "0KB/S");
  EXPECT_EQ(MeasureDownloadSpeed(base + "/missing"), "Unknow");
  // The redirect leads to a file that downloads well, so "Unknow" shows that it is not followed.
  EXPECT_EQ(MeasureDownloadSpeed(base + "/moved"), "Unknow");
  server.Server().stop();
  // The same address gave a rate above; now nothing answers there.
  EXPECT_EQ(MeasureDownloadSpeed(base + "/file"), "Unknow");
  EXPECT_EQ(MeasureDownloadSpeed("ftp://127.0.0.1/file"), "Unknow");
}

TEST_F(DownloadSpeedServerTest, EndlessDownloadStopsAtTheTimeLimit) {
  // Sets a limit of 300 ms, so the test need not wait for the probe's usual one.
  installation_.SetValue(platform::kHKeyLocalMachine, kSettingsKey, "DownloadSpeedProbeMs", "300");
  comm_test::LocalHttpServer server;
  server.Server().Get("/endless", [](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider(
        "application/octet-stream", [](size_t, httplib::DataSink& sink) {
          // One block of 1024 bytes about every 20 ms, without end: some 15 blocks fit into the
          // 300 ms, and only the probe's own limit can finish the download.
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
          const std::string block(1024, 'y');
          // Passing on the result of the write lets the server leave the handler once the client
          // has gone.
          return sink.write(block.data(), block.size());
        });
  });
  const std::string base = "http://127.0.0.1:" + server.Start();
  const auto start = std::chrono::steady_clock::now();
  const std::string rate = MeasureDownloadSpeed(base + "/endless");
  // Far above the 300 ms, to allow for a slow machine, yet it still catches a probe that never
  // stops.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  // What arrived before the limit still gives a rate; running out of time is not a failure.
  EXPECT_NE(rate, "Unknow");
  EXPECT_EQ(rate.substr(rate.size() - 4), "KB/S") << rate;
}

TEST_F(DownloadSpeedServerTest, HttpsServerMustBeTrustedByTheBankRoots) {
  comm_test::TestKey key = comm_test::MakeRsaKey(2048);
  const std::string certificate = comm_test::LoopbackCertificatePem(key.get());
  comm_test::LocalHttpServer server(certificate, comm_test::PrivateKeyPem(key.get()));
  server.Server().Get("/file", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(std::string(4096, 'z'), "application/octet-stream");
  });
  const std::string url = "https://127.0.0.1:" + server.Start() + "/file";

  // Has to come before the setting below: the same server and address fail only because no
  // configured root vouches for the certificate yet.
  EXPECT_EQ(MeasureDownloadSpeed(url), "Unknow");
  const std::string roots = installation_.File("BankRoots.pem");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // probe reads it.
  std::ofstream(roots) << certificate;
  installation_.SetValue(platform::kHKeyLocalMachine, kSettingsKey, "BankRootCertificates", roots);
  // The second call uses the new setting within the same process.
  EXPECT_NE(MeasureDownloadSpeed(url), "Unknow");
}

}  // namespace
