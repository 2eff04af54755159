/*
 * Checks HttpDownloader first on address splitting alone, then on whole transfers from a local
 * HTTP server into a temporary installation. The fixture registers its routes, starts the server
 * and builds the address from the returned port. Its Run helper joins Connect and DownloadFile
 * into one text: "ok", or the name of the step that failed. The tests compare that text, then read
 * the output file back to see what the transfer left on disk.
 */
#include "updater/http_downloader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "installation/test_installation.h"
#include "support/local_http_server.h"
#include "updater_test_host.h"

namespace updater {
namespace {

using comm_test::LocalHttpServer;

TEST(ParseUrlTest, SplitsHostAndPathAfterDroppingTheScheme) {
  struct Case {
    const char* address;
    bool ok;
    const char* host;
    const char* path;
  };
  const Case cases[] = {
      {"http://dl.bank.example/download/QV/QVAs/Common/QVAs-1.0.0.1.exe", true, "dl.bank.example",
       "/download/QV/QVAs/Common/QVAs-1.0.0.1.exe"},
      {"dl.bank.example:8080/a", true, "dl.bank.example:8080", "/a"},
      // An https address is not recognised: the scheme stays in the host.
      {"https://dl.bank.example/a", true, "https:", "//dl.bank.example/a"},
      {"http://dl.bank.example", false, "", ""},
      {"/download/QVAs.exe", false, "", ""},
      {"", false, "", ""},
  };
  for (const Case& c : cases) {
    HttpDownloader downloader(c.address, "unused");
    ASSERT_EQ(downloader.ParseURL(), c.ok) << c.address;
    if (!c.ok) continue;
    EXPECT_EQ(downloader.host(), c.host) << c.address;
    EXPECT_EQ(downloader.path(), c.path) << c.address;
  }
  // Connect parses the address itself, so a bad one fails there under the step name "ParseURL"
  // without an earlier call of ParseURL.
  HttpDownloader bad("no-slash", "unused");
  EXPECT_FALSE(bad.Connect());
  EXPECT_EQ(bad.error(), "ParseURL");
}

// A file system whose appends fail.
class FailingAppends : public platform::ForwardingFileSystem {
 public:
  // Calls other than AppendFile go on to the real file system, so the output file can still be
  // made and the fault strikes only when body bytes are written.
  FailingAppends() : ForwardingFileSystem(platform::DefaultFileSystem()) {}
  platform::FsStatus AppendFile(std::string_view path, std::string_view) override {
    return platform::FsStatus::Error("injected fault: " + std::string(path));
  }
};

class DownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Server().Get("/file", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(content_, "application/octet-stream");
    });
    server_.Server().Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream",
                                       [](size_t, httplib::DataSink& sink) {
                                         // A chunked reply announces no total length, so the size
                                         // step has nothing to check against the limit and must
                                         // refuse it.
                                         sink.write("abc", 3);
                                         sink.done();
                                         return true;
                                       });
    });
    address_ = "http://127.0.0.1:" + server_.Start() + "/";
    output_ = installation_.File("Bin/QVAs01");
  }

  std::string Run(const std::string& name, platform::FileSystem& fs) {
    HttpDownloader downloader(address_ + name, output_, fs);
    // DownloadFile is skipped when Connect fails, so error() names the first step that went wrong.
    if (downloader.Connect() && downloader.DownloadFile()) return "ok";
    return downloader.error();
  }
  std::string Run(const std::string& name) { return Run(name, platform::DefaultFileSystem()); }

  std::string Output() {
    std::string bytes;
    EXPECT_TRUE(platform::DefaultFileSystem().ReadFile(output_, &bytes).ok());
    return bytes;
  }

  qvtest::TestInstallation installation_;
  LocalHttpServer server_;
  std::string address_;
  std::string output_;
  // The explicit length 8 keeps the zero byte and "tail"; without it the text would end after
  // "ELF". The body is 10008 bytes, and a writer that treats it as text would lose its end.
  std::string content_ = std::string(10000, '\x7F') + std::string("ELF\0tail", 8);
};

TEST_F(DownloadTest, WritesTheWholeBodyIntoAPrivateFile) {
  ASSERT_TRUE(platform::DefaultFileSystem().WriteFile(output_, "older and longer content").ok());
  ASSERT_EQ(Run("file"), "ok");
  EXPECT_EQ(Output(), content_);
  struct stat info {};
  ASSERT_EQ(stat(output_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(DownloadTest, RefusesMissingFilesUnannouncedAndOversizedBodiesAndWriteFaults) {
  EXPECT_EQ(Run("missing"), "getHttpFileSize");
  EXPECT_EQ(Run("chunked"), "getHttpFileSize");
  EXPECT_EQ(Output(), "");  // the file is made before the status is known
  // The announced 10008 bytes exceed a limit of 100, so the body is refused at the size step.
  updater_test::SetSetting(kUpdaterMaxDownloadSetting, "100");
  EXPECT_EQ(Run("file"), "getHttpFileSize");
  // The limit has to be raised again, or the next run would stop at the size step and never reach
  // the failing append.
  updater_test::SetSetting(kUpdaterMaxDownloadSetting, "67108864");
  FailingAppends failing;
  EXPECT_EQ(Run("file", failing), "WriteFile");

  HttpDownloader refused("http://127.0.0.1:1/file", output_);
  // Connect succeeds although the port refuses connections: the network is first touched in
  // DownloadFile, which is where "InternetConnect" appears.
  ASSERT_TRUE(refused.Connect());
  EXPECT_FALSE(refused.DownloadFile());
  EXPECT_EQ(refused.error(), "InternetConnect");
  HttpDownloader noFolder(address_ + "file", installation_.File("absent/QVAs01"));
  ASSERT_TRUE(noFolder.Connect());
  EXPECT_FALSE(noFolder.DownloadFile());
  EXPECT_EQ(noFolder.error(), "openOutFile");
}

}  // namespace
}  // namespace updater
