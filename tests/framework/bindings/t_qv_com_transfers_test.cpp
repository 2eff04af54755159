// TQVCom's connection test, HTTP requests, server files and data decoding. One suite on both back
// ends (the QVCom double, and the built libQVCom.so against the simulated host,
// qvcom_back_end.h); the cases after it script what only the double can (URLs of any host,
// HTTP failures, the download lists' files, the flags handed to the library) and run on the
// double alone.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/bindings/t_qv_com.h"
#include "framework/config/t_ini.h"
#include "framework/types/qv_property.h"
#include "framework/types/t_exception.h"
#include "qvcom_back_end_test.h"
#include "qvcom_test_environment.h"

namespace {

using namespace std::string_literals;
namespace entry = qvtest::qvcom_entry;

// Checks how each kind of transfer hands back its content and its failures. RequestUrl, HttpCom,
// TestCom and DataToProperty report a failure by returning false, while GetFile and ReadSvrFiles
// raise a TException. Output variables are therefore often filled beforehand, so that a case can
// see whether a failed call left them alone. The shared suite works through host() and com(); the
// later fixture scripts replies on com_, calls its own TQVCom and then inspects the recorded
// requests.
class QvComTransfersTest : public qvtest::QvComBackEndTest {};
INSTANTIATE_TEST_SUITE_P(BackEnds, QvComTransfersTest, qvtest::kQvComBackEnds, qvtest::BackEndName);

TEST_P(QvComTransfersTest, TestComReportsTheHostsAnswerOnly) {
  host().AnswerConnectionTest(true);
  EXPECT_TRUE(com().TestCom(" "));
  host().AnswerConnectionTest(false);
  // A negative answer is an ordinary result here: it comes back as false and raises nothing.
  EXPECT_FALSE(com().TestCom(" "));
  EXPECT_EQ(host().ConnectionTests(), (std::vector<std::string>{" ", " "}));
}

TEST_P(QvComTransfersTest, RequestUrlHandsBackTheBody) {
  // The URL comes from the back end, since the address under which the body can be fetched depends
  // on which one is running.
  const std::string url = host().ServeUrl("body of the list");
  std::string result;
  EXPECT_TRUE(com().RequestUrl(url, "NONEPROXY", result));
  EXPECT_EQ(result, "body of the list");
  EXPECT_EQ(host().OpenBuffers(), 0);
}

TEST_P(QvComTransfersTest, GetFileKeepsZeroBytesAndRaisesTheRefusal) {
  host().ServeFile("DCCFGFILE\\FILESSIGN.TXT", "x\0y"s);
  std::string content;
  com().GetFile("DCCFGFILE\\FILESSIGN.TXT", content, true);
  EXPECT_EQ(content, "x\0y"s);

  // The expected text is also taken from the back end, so one comparison holds for both.
  const std::string refusal = host().MissingFileText("OTHER.TXT");
  content = "old";
  try {
    com().GetFile("OTHER.TXT", content, false);
    FAIL() << "no exception";
  } catch (const TException& e) {
    EXPECT_EQ(e.GetMessage(), refusal);
  }
  // The refusal must leave earlier content in place, so a caller that catches the exception still
  // has what it had.
  EXPECT_EQ(content, "old");
}

TEST_P(QvComTransfersTest, GetIniLoadsTheFile) {
  host().ServeFile("sysparam.ini", "[SIGNEDPRID]\r\nNTPAY=1\r\n");
  TIni ini;
  com().GetIni("sysparam.ini", ini);
  EXPECT_EQ(ini.GetProperty("SIGNEDPRID", "NTPAY"), "1");
}

TEST_P(QvComTransfersTest, DataToPropertyDecodesByTheDefinition) {
  // MSGCON: TITLE of 5 bytes, then BODY of 4.
  std::map<std::string, std::string> fields;
  // Seven bytes for a record of nine: TITLE takes "Hello", and BODY gets "12" plus two blanks of
  // padding, which are trimmed.
  EXPECT_TRUE(com().DataToProperty("Hello12", "MSGCON", fields));
  EXPECT_EQ(fields, (std::map<std::string, std::string>{{"BODY", "12"}, {"TITLE", "Hello"}}))
      << "the padding of a short record is read as blanks and trimmed";

  QVProperty record;
  // TITLE fills its five bytes with "Hi" and three blanks, so BODY starts at the sixth byte;
  // splitting at blanks would not be a substitute for counting.
  EXPECT_TRUE(com().DataToProperty("Hi   body", "MSGCON", record));
  EXPECT_EQ(record.GetValue("BODY"), "body");

  std::map<std::string, std::string> untouched = {{"K", "V"}};
  // An unknown definition gives false without an exception, and the map keeps its entry.
  EXPECT_FALSE(com().DataToProperty("x", "UNKNOWN", untouched));
  EXPECT_EQ(untouched.size(), 1u);
  EXPECT_EQ(host().OpenBuffers(), 0);
}

// ---- The double alone ----

class QvComTransfersOnTheDoubleTest : public qvtest::QvComFixture {
 protected:
  TQVCom com{env_.module()};
};

TEST_F(QvComTransfersOnTheDoubleTest, TestComHandsTheDataAndGetFileAndGetIniTheirConvertFlags) {
  // An empty reply counts as success, because the outcome does not depend on there being any text.
  com_.On(entry::kTestCom).Reply("");
  EXPECT_TRUE(com.TestCom(" "));
  EXPECT_EQ(com_.Requests(entry::kTestCom)[0].text, " ");

  com_.On(entry::kGetSvrFile, "DCCFGFILE\\FILESSIGN.TXT").Reply("x");
  std::string content;
  com.GetFile("DCCFGFILE\\FILESSIGN.TXT", content, true);
  com_.On(entry::kGetSvrFile, "sysparam.ini").Reply("[SIGNEDPRID]\r\nNTPAY=1\r\n");
  TIni ini;
  com.GetIni("sysparam.ini", ini);
  const auto sent = com_.Requests(entry::kGetSvrFile);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].flag, 1);
  EXPECT_EQ(sent[1].flag, 0) << "GetIni reads the file without conversion";
}

TEST_F(QvComTransfersOnTheDoubleTest, RequestUrlAddsASchemeFromTheAuthoritysPort) {
  // Port 443 selects https and is dropped from the address; any other port stays and goes with
  // http, as does an address without a port. 4431 makes sure that the whole port is compared and
  // not just its first digits.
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
    // The requests of all cases pile up in one list, so the last entry belongs to the current URL.
    EXPECT_EQ(com_.Requests(entry::kRequestUrl).back().key, c.sent);
  }
  EXPECT_EQ(com_.Requests(entry::kRequestUrl).back().proxy, "NONEPROXY");
}

TEST_F(QvComTransfersOnTheDoubleTest, RequestUrlKeepsAFailureReplyAndReportsFalse) {
  // The two scripts are used up in order: the first call gets a non-zero result with a text, the
  // second gets no reply at all.
  com_.On(entry::kRequestUrl).Result(1, "404 - Not Found");
  com_.On(entry::kRequestUrl).NoReply();
  std::string result = "old";
  EXPECT_FALSE(com.RequestUrl("http://h/x", "", result));
  EXPECT_EQ(result, "404 - Not Found");
  result = "old";
  EXPECT_FALSE(com.RequestUrl("http://h/x", "", result));
  // With no reply there is nothing to store, so the earlier content stays, whereas the failure
  // text above replaced it.
  EXPECT_EQ(result, "old");
  EXPECT_EQ(com_.OpenBuffers(), 0);
}

TEST_F(QvComTransfersOnTheDoubleTest, HttpComPassesTheRequestAndReportsFailuresInTheErrorText) {
  com_.On(entry::kHttpCom, "QV4Servlet/QVServer").Reply("a\0b"s);
  com_.On(entry::kHttpCom, "list").Fail("QVCM159 failed:isHttps:404");
  std::string result;
  std::string error = "untouched";
  EXPECT_TRUE(com.HttpCom(kQvComVerbPost, "bank.example:80", "QV4Servlet/QVServer", "PROXYAUTO",
                          "Cmd=2308", result, error));
  EXPECT_EQ(result, "a\0b"s);
  // The error text is written on failure only, so a caller must go by the return value and not by
  // whether this string is empty.
  EXPECT_EQ(error, "untouched");

  result = "kept";
  // The short overload takes neither verb nor body; the checks at the end show that it sends a GET
  // with an empty text.
  EXPECT_FALSE(com.HttpCom("bank.example", "list", "NONEPROXY", result, error));
  // A failure goes into the error text alone and leaves the result as it was, the reverse of what
  // RequestUrl does with its failure reply.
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

TEST_F(QvComTransfersOnTheDoubleTest, ReadSvrFilesJoinsTheNamesAndCutsEachContentAtItsZeroByte) {
  std::vector<std::string> contents = {"earlier"};
  // An empty list of names is answered with false before the library is called, so no request is
  // recorded.
  EXPECT_FALSE(com.ReadSvrFiles({}, contents));
  EXPECT_TRUE(com_.Requests().empty());

  com_.ServeFile("A.TXT", "alpha");
  com_.ServeFile("B.TXT", "be\0ta"s);
  EXPECT_TRUE(com.ReadSvrFiles({"A.TXT", "B.TXT"}, contents));
  // New contents are added after the existing entry. The five bytes of B.TXT end up as "be", so
  // this call does not suit binary files, for which GetFile keeps zero bytes.
  EXPECT_EQ(contents, (std::vector<std::string>{"earlier", "alpha", "be"}));
  EXPECT_EQ(com_.Requests(entry::kReadSvrFiles)[0].text, "A.TXT ;B.TXT");
  EXPECT_EQ(com_.OpenBuffers(), 0);
  EXPECT_EQ(com_.BadFrees(), 0);

  try {
    com.ReadSvrFiles({"A.TXT", "MISSING.TXT"}, contents);
    FAIL() << "no exception";
  } catch (const TException& e) {
    // Only the leading seven-character code is compared; the rest of the message is left open.
    EXPECT_EQ(e.GetMessage().substr(0, 7), "QVCM135");
  }
  // A.TXT could have been read, yet it was not added either: one missing file means that nothing
  // is appended, and the three earlier entries remain.
  EXPECT_EQ(contents.size(), 3u);
}

}  // namespace
