// What an ERP system gets for a packet the request reader refuses, through the whole manager on a
// service of a type other than the four named ones ("Http"): the service reads the request from
// REQDATA as HTTPWEB does, and the answer words the reader's errors from the installation's
// message table, SDK0180's encoding filled in.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "manager_host_test.h"

namespace {

using ReaderErrorsTest = manager_e2e::ManagerHostTest;

std::string PostRequestData(int port, const std::string& packet) {
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(30, 0);
  return manager_e2e::AnswerBody(client.Post("/", httplib::Params{{"REQDATA", packet}}));
}

std::string ErrorText(const std::string& answer) {
  const size_t start = answer.find("<ERRMSG>");
  const size_t end = answer.find("</ERRMSG>");
  if (start == std::string::npos || end == std::string::npos) return "no ERRMSG in " + answer;
  return answer.substr(start + 8, end - start - 8);
}

// Whether the text holds the id followed by ": " and some words of its message.
bool Worded(const std::string& text, const std::string& id) {
  const size_t at = text.find(id + ": ");
  return at != std::string::npos && at + id.size() + 2 < text.size() &&
         text[at + id.size() + 2] != ' ' && text[at + id.size() + 2] != '(' &&
         text[at + id.size() + 2] != ')';
}

TEST_F(ReaderErrorsTest, AnHttpServiceOfAnyOtherTypeWordsTheReadersErrors) {
  const int port = manager_.StartService("Http");
  ASSERT_NE(port, 0) << manager_.LogText();
  const std::string info = "<INFO><FUNNAM>F</FUNNAM><DATTYP>2</DATTYP></INFO>";

  const std::string blank = ErrorText(PostRequestData(port, " "));
  EXPECT_TRUE(Worded(blank, "SDK0037")) << blank;
  EXPECT_NE(blank.find(":No document element found"), std::string::npos) << blank;

  const std::string encoding = ErrorText(PostRequestData(
      port, "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><ZRTSDKPGK>" + info + "</ZRTSDKPGK>"));
  EXPECT_EQ(encoding.rfind("SDK0036: ", 0), 0u) << encoding;
  EXPECT_TRUE(Worded(encoding, "SDK0036")) << encoding;
  EXPECT_TRUE(Worded(encoding, "SDK0180")) << encoding;
  EXPECT_NE(encoding.find("ISO-8859-1"), std::string::npos) << encoding;
  EXPECT_EQ(encoding.find("  ;"), std::string::npos) << encoding;

  const std::string function = ErrorText(PostRequestData(
      port, "<?xml version=\"1.0\" encoding=\"GBK\"?><ZRTSDKPGK><INFO><FUNNAM> </FUNNAM>"
            "<DATTYP>2</DATTYP></INFO></ZRTSDKPGK>"));
  EXPECT_TRUE(Worded(function, "SDK0036")) << function;
  EXPECT_TRUE(Worded(function, "SDK0147")) << function;
  EXPECT_EQ(function.back(), ')') << function;
}

}  // namespace
