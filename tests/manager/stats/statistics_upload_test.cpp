/*
 * Drives UploadStatistics with real UserStatistics counters and a fake environment that supplies
 * the shared values, hands out scripted answers in order and records posts and log lines. The
 * fixture's tests fill the counters, queue one answer per expected post, upload, and then look at
 * what was sent, logged and left behind. A group leaves the counters only after a reply that
 * confirms it, so the groups still in the snapshot are those the next upload sends. The choice of
 * server is tested apart from this, on plain host records.
 */
#include "manager/monitoring/stats/statistics_upload.h"

#include <gtest/gtest.h>

#include "fake_statistics_environment.h"
#include "framework/types/base64.h"

namespace {

const std::string kConfirmed = Base64::Encode("RETCOD=SUC0000 ;");

// The statistics text that a request carries, decoded.
std::string StatisticsOf(const std::string& request) {
  // Eight is the length of "&PKGDAT=". The whole rest of the request is decoded, so this field has
  // to be present and has to be the last one.
  return Base64::Decode(request.substr(request.find("&PKGDAT=") + 8));
}

TEST(UploadServerTest, TheSelectedServerOrTheFirstRecordWhenItsNameOrHostIsBlank) {
  const QVPropertyVector hosts = HostRecords(
      {{"first", "a.example"}, {"second", "b.example:80"}, {"blank", "  "}, {"second", "c:1 "}});
  struct Case {
    const char* selected;
    std::optional<std::string> server;
  };
  const Case cases[] = {
      {"second", "c:1 "},  // a later record of one name wins; the host is used untrimmed
      {"", "a.example"},  {"   ", "a.example"}, {"blank", "a.example"}, {"unknown", "a.example"},
  };
  for (const Case& c : cases) EXPECT_EQ(SelectUploadServer(hosts, c.selected), c.server);
  EXPECT_EQ(SelectUploadServer(QVPropertyVector(), "second"), std::nullopt);
}

class StatisticsUploadTest : public ::testing::Test {
 protected:
  UserStatistics statistics_{[] { return std::string("09:15:02"); }};
  FakeStatisticsEnvironment environment_;
};

// The groups are reported as 200, then 100, yet 100 is posted first: the key sets the order, not
// the time of the report.
TEST_F(StatisticsUploadTest, PostsEachGroupInCorporationOrderWithTheSharedValues) {
  statistics_.AddRequest("200", "u2");
  statistics_.AddRequest("100", "u1");
  environment_.mac = "";
  environment_.Answer(PostAnswer::Replied(kConfirmed));
  environment_.Answer(PostAnswer::Replied(kConfirmed));
  UploadStatistics(statistics_, "A=B,1 ;", environment_);

  const std::vector<RecordedPost> posts = environment_.Posts();
  ASSERT_EQ(posts.size(), 2u);
  for (const RecordedPost& post : posts) {
    EXPECT_EQ(post.server, "127.0.0.1:8080");
    EXPECT_EQ(post.path, "QV4Servlet/QVServer");
    EXPECT_EQ(post.proxy, "NONEPROXY");
  }
  // rfind from position 0 matches at the start of the text only. The empty adapter address leaves
  // MACADR in place without a value.
  EXPECT_EQ(
      posts[0].data.rfind("Cmd=2308&PRDINF=QVDCFUPD&MACADR=&DATTYP=SDK1.10&USRGRO=100&PKGDAT=", 0),
      0u);
  EXPECT_EQ(StatisticsOf(posts[0].data),
            R"({"Ver":"1.0","OS":"W","TraceLog":"A=B,1 ;","CurrTime":"1000",,"u1":[{"ReqCnt":"1",)"
            R"("ReqFail":"0","ReqByte":"0","QueueBusy":"","QueueFull":""}]})");
  EXPECT_NE(posts[1].data.find("&USRGRO=200&"), std::string::npos);
  EXPECT_TRUE(statistics_.Snapshot().empty());
  EXPECT_TRUE(environment_.SysLog().empty());
}

// The answers go to the groups in key order: 100 fails, 200 gets an unencoded mark, 300 is
// confirmed although other characters surround the mark, and 400 raises. An unconfirmed or failed
// post is logged with "#1", an exception with "#2".
TEST_F(StatisticsUploadTest, AFailedGroupStaysAndLogsItsOwnFailureOnly) {
  statistics_.AddRequest("100", "u1");
  statistics_.AddRequest("200", "u2");
  statistics_.AddRequest("300", "u3");
  statistics_.AddRequest("400", "u4");
  environment_.Answer(PostAnswer::Failed("QVCM159 failed"));
  environment_.Answer(PostAnswer::Replied("SUC0000"));  // the mark without Base64 does not confirm
  environment_.Answer(PostAnswer::Replied(Base64::Encode("xxSUC0000yy")));
  environment_.Answer(PostAnswer::Raising("lost"));
  UploadStatistics(statistics_, "", environment_);

  const StatisticsGroups left = statistics_.Snapshot();
  EXPECT_EQ(left.size(), 3u);
  EXPECT_EQ(left.count("300"), 0u);
  EXPECT_EQ(environment_.SysLog(),
            (std::vector<std::string>{"1:Collect runtime log fail#1:QVCM159 failed",
                                      "1:Collect runtime log fail#1:SUC0000",
                                      "1:Collect runtime log fail#2:lost"}));

  // The next upload sends the failed groups again, with their counts unchanged.
  environment_.Answer(PostAnswer::Replied(kConfirmed));
  environment_.Answer(PostAnswer::Replied(kConfirmed));
  environment_.Answer(PostAnswer::Replied(kConfirmed));
  UploadStatistics(statistics_, "", environment_);
  // Four posts of the first upload and three of the second; index 4 is therefore the repeated post
  // of group 100.
  EXPECT_EQ(environment_.Posts().size(), 7u);
  EXPECT_NE(StatisticsOf(environment_.Posts()[4].data).find(R"("u1":[{"ReqCnt":"1")"),
            std::string::npos);
  EXPECT_TRUE(statistics_.Snapshot().empty());
}

TEST_F(StatisticsUploadTest, NothingIsSentWithoutGroupsOrWithoutAServer) {
  UploadStatistics(statistics_, "", environment_);
  EXPECT_TRUE(environment_.Posts().empty());

  statistics_.AddRequest("100", "u1");
  environment_.hosts = QVPropertyVector();
  UploadStatistics(statistics_, "", environment_);
  EXPECT_TRUE(environment_.Posts().empty());
  // Without a server the group is kept, so a later upload can still deliver it.
  EXPECT_EQ(statistics_.Snapshot().size(), 1u);
}

// The shared values are needed before the first post, so the exception leaves the counters as they
// were.
TEST_F(StatisticsUploadTest, AFailureFetchingTheSharedValuesSendsNothingAndPassesOut) {
  statistics_.AddRequest("100", "u1");
  environment_.raise_on_proxy = true;
  EXPECT_THROW(UploadStatistics(statistics_, "", environment_), TException);
  EXPECT_TRUE(environment_.Posts().empty());
  EXPECT_EQ(statistics_.Snapshot().size(), 1u);
}

}  // namespace
