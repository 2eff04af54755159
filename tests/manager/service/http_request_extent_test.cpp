// Where an HTTP request ends, told from its bytes as they come: a request is whole exactly when
// its last byte has come (or when its bytes decide its refusal), whether the bytes come at once
// or a byte at a time.
#include "manager/core/service/http_request_extent.h"

#include <gtest/gtest.h>

#include <string>

#include "manager/core/service/service_limits.h"

namespace {

HttpRequestExtent Extent() {
  return HttpRequestExtent(kLargestRequestHeaderBytes, kMostRequestHeaderLines,
                           kLargestRequestBytes + kChunkFramingAllowance, kLargestRequestBytes);
}

std::string Post(const std::string& fields, const std::string& body) {
  return "POST / HTTP/1.1\r\nHost: x\r\n" + fields + "\r\n" + body;
}

// The request line and a header line that together make the header one byte too long.
std::string HeaderOneByteTooLong() {
  const std::string start = "POST / HTTP/1.1\r\nX-Long: ";
  return start + std::string(kLargestRequestHeaderBytes + 1 - start.size(), 'h');
}

TEST(HttpRequestExtentTest, ARequestIsWholeExactlyAtItsLastByte) {
  const struct {
    const char* name;
    std::string bytes;  // a whole request, or a partial one
    bool whole;
  } cases[] = {
      {"a header cut short", "POST / HTTP/1.1\r\nHost: x\r\nContent-Len", false},
      {"a GET", "GET /?REQDATA=x HTTP/1.1\r\nHost: x\r\n\r\n", true},
      {"a HEAD with a length has no body", "HEAD / HTTP/1.1\r\nContent-Length: 5\r\n\r\n", true},
      {"a body of its length", Post("Content-Length: 4\r\n", "<r/>"), true},
      {"a body short of its length", Post("Content-Length: 5\r\n", "<r/>"), false},
      {"a length named in lower case", Post("content-length: 2\r\n", "ab"), true},
      {"a PUT's body", "PUT / HTTP/1.1\r\nContent-Length: 1\r\n\r\na", true},
      {"chunks with their last", Post("Transfer-Encoding: chunked\r\n", "4\r\n<r/>\r\n0\r\n\r\n"),
       true},
      {"chunks without their last", Post("Transfer-Encoding: chunked\r\n", "4\r\n<r/>\r\n"), false},
      {"chunks with a trailer",
       Post("Transfer-Encoding: chunked\r\n", "1\r\na\r\n0\r\nT: 1\r\n\r\n"), true},
      {"a body to the connection's end", Post("", "<r/>"), false},
      // Refused from the bytes at hand: the reader needs no more.
      {"a compressed body", Post("Content-Encoding: gzip\r\nContent-Length: 100\r\n", ""), true},
      {"a length above the largest request", Post("Content-Length: 10485761\r\n", ""), true},
      {"a chunk size that is no number", Post("Transfer-Encoding: chunked\r\n", "zz\r\n"), true},
      {"chunk data without its line end", Post("Transfer-Encoding: chunked\r\n", "1\r\nab\n"),
       true},
      {"a header past its bytes", HeaderOneByteTooLong(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpRequestExtent at_once = Extent();
    EXPECT_EQ(at_once.Whole(c.bytes), c.whole);
    // A byte at a time: whole at the last byte and not before.
    HttpRequestExtent by_bytes = Extent();
    size_t whole_at = 0;
    for (size_t n = 1; n <= c.bytes.size() && whole_at == 0; ++n) {
      if (by_bytes.Whole(std::string_view(c.bytes).substr(0, n))) whole_at = n;
    }
    EXPECT_EQ(whole_at, c.whole ? c.bytes.size() : 0);
  }
}

TEST(HttpRequestExtentTest, AClientThatExpectsToContinueIsToldWhileItsBodyIsMissing) {
  HttpRequestExtent extent = Extent();
  const std::string header = Post("Expect: 100-continue\r\nContent-Length: 4\r\n", "");
  EXPECT_FALSE(extent.Whole(header));
  EXPECT_TRUE(extent.ExpectsContinue());
  EXPECT_TRUE(extent.Whole(header + "<r/>"));
  EXPECT_FALSE(extent.ExpectsContinue());
  // The next request starts over.
  extent.Restart();
  EXPECT_FALSE(extent.Whole("GET / HTTP/1.1\r\n"));
  EXPECT_FALSE(extent.ExpectsContinue());
}

}  // namespace
