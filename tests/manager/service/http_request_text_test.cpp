/*
 * Runs a table of requests through HttpRequestText: HTTP and HTTPS yield the body as it came,
 * HTTPWEB the decoded REQDATA of a form body or of the target's query.
 */
#include "manager/core/service/http_request_text.h"

#include <gtest/gtest.h>

namespace {

TEST(HttpRequestTextTest, TheTypeDecidesWhereTheTextComesFrom) {
  constexpr char kForm[] = "application/x-www-form-urlencoded";
  struct Case {
    const char* name;
    // Its letter case counts: "Http" is not taken as HTTP, so its empty body is passed over and
    // the query's REQDATA gives 3.
    const char* type;
    std::string body;
    const char* content_type;
    const char* target;
    // Without a REQDATA in capitals the parameters come back decoded, each as name=value and CR
    // LF: ?a=1&b=%41 gives a=1, then b=A.
    std::string expected;
  };
  const Case cases[] = {
      {"HTTP takes the body", "HTTP", "<a b='1'/>", kForm, "/x?REQDATA=no", "<a b='1'/>"},
      {"HTTPS takes the body", "HTTPS", "", "text/xml", "/", ""},
      {"form post", "HTTPWEB", "REQDATA=%3CZRTSDKPGK%3E+x", kForm, "/", "<ZRTSDKPGK> x"},
      {"form post with charset", "HTTPWEB", "REQDATA=1",
       "Application/X-WWW-Form-Urlencoded; charset=GBK", "/", "1"},
      {"query of a GET", "HTTPWEB", "", "", "/svc?REQDATA=%3Cp%2F%3E", "<p/>"},
      {"no REQDATA", "HTTPWEB", "", "", "/?a=1&b=%41", "a=1\r\nb=A\r\n"},
      {"lower-case reqdata", "HTTPWEB", "", "", "/?reqdata=1", "reqdata=1\r\n"},
      {"the first REQDATA", "HTTPWEB", "", "", "/?REQDATA=1&REQDATA=2", "1"},
      {"body of another type is no parameter", "HTTPWEB", "REQDATA=1", "text/plain", "/", ""},
      {"other letter case of a type", "Http", "", "", "/?REQDATA=3", "3"},
      {"a bad escape stays", "HTTPWEB", "", "", "/?REQDATA=%G1%4", "%G1%4"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HttpRequestText(c.type, c.body, c.content_type, c.target), c.expected) << c.name;
  }
}

}  // namespace
