// TQVCom's connection test, HTTP requests, server files and data decoding against the double.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/bindings/t_qv_com.h"
#include "framework/config/t_ini.h"
#include "qvcom_test_environment.h"
#include "framework/types/qv_property.h"
#include "framework/types/t_exception.h"

namespace {

using namespace std::string_literals;
namespace entry = qvtest::qvcom_entry;

class QvComTransfersTest : public qvtest::QvComFixture {
 protected:
  TQVCom com{env_.module()};
};

TEST_F(QvComTransfersTest, TestComReportsTheHostsAnswerOnly) {
  com_.On(entry::kTestCom).Reply("");
  com_.On(entry::kTestCom).Fail("QVCM109 no answer");
  EXPECT_TRUE(com.TestCom(" "));
  EXPECT_FALSE(com.TestCom(" "));
  const auto sent = com_.Requests(entry::kTestCom);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].text, " ");
}

TEST_F(QvComTransfersTest, RequestUrlAddsASchemeFromTheAuthoritysPort) {
  const struct {
    const char* url;
    const char* sent;
  } cases[] = {
      {"bank.example:443/hosts/list.txt", "https://bank.example/hosts/list.txt"},
      {"bank.example:443", "https://bank.example"},
      {"bank.example:8080/list", "http://bank.example:8080/list"},
      {"bank.example/list", "http://bank.example/list"},
      {"bank.example:4431/list", "http://bank.example:4431/list"},
      // ":443" outside the authority is not a port and stays.
      {"bank.example/a:443/b", "http://bank.example/a:443/b"},
      {"bank.example:80/q?next=x:443", "http://bank.example:80/q?next=x:443"},
      // A URL with a scheme is sent as it is.
      {"HTTPS://bank.example:443/x", "HTTPS://bank.example:443/x"},
      {"http://bank.example:443/x", "http://bank.example:443/x"},
  };
  com_.On(entry::kRequestUrl).Always().Result(0, "body");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    std::string result;
    EXPECT_TRUE(com.RequestUrl(c.url, "NONEPROXY", result));
    EXPECT_EQ(result, "body");
    EXPECT_EQ(com_.Requests(entry::kRequestUrl).back().key, c.sent);
  }
  EXPECT_EQ(com_.Requests(entry::kRequestUrl).back().proxy, "NONEPROXY");
}

TEST_F(QvComTransfersTest, RequestUrlKeepsAFailureReplyAndReportsFalse) {
  com_.On(entry::kRequestUrl).Result(1, "404 - Not Found");
  com_.On(entry::kRequestUrl).NoReply();
  std::string result = "old";
  EXPECT_FALSE(com.RequestUrl("http://h/x", "", result));
  EXPECT_EQ(result, "404 - Not Found");
  result = "old";
  EXPECT_FALSE(com.RequestUrl("http://h/x", "", result));
  EXPECT_EQ(result, "old");
  EXPECT_EQ(com_.OpenBuffers(), 0);
}

TEST_F(QvComTransfersTest, HttpComPassesTheRequestAndReportsFailuresInTheErrorText) {
  com_.On(entry::kHttpCom, "QV4Servlet/QVServer").Reply("a\0b"s);
  com_.On(entry::kHttpCom, "list").Fail("QVCM159 failed:isHttps:404");
  std::string result;
  std::string error = "untouched";
  EXPECT_TRUE(com.HttpCom(kQvComVerbPost, "bank.example:80", "QV4Servlet/QVServer", "PROXYAUTO",
                          "Cmd=2308", result, error));
  EXPECT_EQ(result, "a\0b"s);
  EXPECT_EQ(error, "untouched");

  result = "kept";
  EXPECT_FALSE(com.HttpCom("bank.example", "list", "NONEPROXY", result, error));
  EXPECT_EQ(result, "kept");
  EXPECT_EQ(error, "QVCM159 failed:isHttps:404");

  const auto sent = com_.Requests(entry::kHttpCom);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].mode, kQvComVerbPost);
  EXPECT_EQ(sent[0].host, "bank.example:80");
  EXPECT_EQ(sent[0].proxy, "PROXYAUTO");
  EXPECT_EQ(sent[0].text, "Cmd=2308");
  EXPECT_EQ(sent[1].mode, kQvComVerbGet);
  EXPECT_EQ(sent[1].text, "");
}

TEST_F(QvComTransfersTest, GetFileKeepsZeroBytesAndPassesTheConvertFlag) {
  com_.On(entry::kGetSvrFile, "DCCFGFILE\\FILESSIGN.TXT").Reply("x\0y"s);
  std::string content;
  com.GetFile("DCCFGFILE\\FILESSIGN.TXT", content, true);
  EXPECT_EQ(content, "x\0y"s);
  EXPECT_EQ(com_.Requests(entry::kGetSvrFile)[0].flag, 1);

  com_.On(entry::kGetSvrFile).Fail("QVCM113 bad");
  content = "old";
  try {
    com.GetFile("OTHER.TXT", content, false);
    FAIL() << "no exception";
  } catch (const TException& e) {
    EXPECT_EQ(e.GetMessage(), "QVCM113 bad");
  }
  EXPECT_EQ(content, "old");
}

TEST_F(QvComTransfersTest, GetIniLoadsTheFileWithoutConversion) {
  com_.On(entry::kGetSvrFile, "sysparam.ini").Reply("[SIGNEDPRID]\r\nNTPAY=1\r\n");
  TIni ini;
  com.GetIni("sysparam.ini", ini);
  EXPECT_EQ(ini.GetProperty("SIGNEDPRID", "NTPAY"), "1");
  EXPECT_EQ(com_.Requests(entry::kGetSvrFile)[0].flag, 0);
}

TEST_F(QvComTransfersTest, ReadSvrFilesJoinsTheNamesAndCutsEachContentAtItsZeroByte) {
  std::vector<std::string> contents = {"earlier"};
  EXPECT_FALSE(com.ReadSvrFiles({}, contents));
  EXPECT_TRUE(com_.Requests().empty());

  com_.ServeFile("A.TXT", "alpha");
  com_.ServeFile("B.TXT", "be\0ta"s);
  EXPECT_TRUE(com.ReadSvrFiles({"A.TXT", "B.TXT"}, contents));
  EXPECT_EQ(contents, (std::vector<std::string>{"earlier", "alpha", "be"}));
  EXPECT_EQ(com_.Requests(entry::kReadSvrFiles)[0].text, "A.TXT ;B.TXT");
  EXPECT_EQ(com_.OpenBuffers(), 0);
  EXPECT_EQ(com_.BadFrees(), 0);

  try {
    com.ReadSvrFiles({"A.TXT", "MISSING.TXT"}, contents);
    FAIL() << "no exception";
  } catch (const TException& e) {
    EXPECT_EQ(e.GetMessage().substr(0, 7), "QVCM135");
  }
  EXPECT_EQ(contents.size(), 3u);
}

TEST_F(QvComTransfersTest, DataToPropertyDecodesByTheDefinition) {
  com_.DefineFields("MSGCON", {{"TITLE", 5}, {"BODY", 4}});
  std::map<std::string, std::string> fields;
  EXPECT_TRUE(com.DataToProperty("Hello12", "MSGCON", fields));
  EXPECT_EQ(fields, (std::map<std::string, std::string>{{"BODY", "12  "}, {"TITLE", "Hello"}}));

  QVProperty record;
  EXPECT_TRUE(com.DataToProperty("Hi   body", "MSGCON", record));
  EXPECT_EQ(record.GetValue("BODY"), "body");

  std::map<std::string, std::string> untouched = {{"K", "V"}};
  EXPECT_FALSE(com.DataToProperty("x", "UNKNOWN", untouched));
  EXPECT_EQ(untouched.size(), 1u);
  EXPECT_EQ(com_.OpenBuffers(), 0);
}

}  // namespace
