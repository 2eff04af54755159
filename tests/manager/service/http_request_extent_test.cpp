// Where an HTTP request ends, told from its bytes as they come: a request is whole exactly when
// its last byte has come (or when its bytes decide its refusal), whether the bytes come at once
// or a byte at a time.
#include "manager/core/service/http_request_extent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "manager/core/service/service_limits.h"

namespace {

HttpRequestExtent Extent() {
  return HttpRequestExtent(kLargestRequestHeaderBytes, kMostRequestHeaderLines,
                           kLargestRequestBytes + kChunkFramingAllowance, kLargestRequestBytes);
}

std::string Post(const std::string& fields, const std::string& body) {
  return "POST / HTTP/1.1\r\nHost: x\r\n" + fields + "\r\n" + body;
}

// The byte at which the extent first holds the request whole, given a byte at a time (0: never).
size_t WholeAt(std::string_view bytes) {
  HttpRequestExtent extent = Extent();
  for (size_t n = 1; n <= bytes.size(); ++n) {
    if (extent.Whole(bytes.substr(0, n))) return n;
  }
  return 0;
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
      // The length read as the HTTP library reads it: a sign and white space pass.
      {"a negative length", Post("Content-Length: -5\r\n", ""), true},
      {"a length after a form feed", Post("Content-Length:\f2\r\n", "ab"), true},
      {"a body short of such a length", Post("Content-Length:\f2\r\n", "a"), false},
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
    EXPECT_EQ(WholeAt(c.bytes), c.whole ? c.bytes.size() : 0);
  }
}

// One rule for the request line, however its bytes come: three words with one blank between
// them, nothing around them, within the HTTP library's bound. A line that breaks it is refused
// as soon as it has ended (or has passed the bound), not once the header is whole, so that the
// body that follows is never waited for.
TEST(HttpRequestExtentTest, ARequestLineIsReadByOneRuleWholeOrSplit) {
  constexpr std::string_view kBadRequest = "HTTP/1.1 400 Bad Request\r\n";
  constexpr std::string_view kTooLong = "HTTP/1.1 414 URI Too Long\r\n";
  const std::string rest = "Host: x\r\nContent-Length: 4\r\n\r\n<r/>";
  const size_t longest = HttpRequestExtent::kLongestRequestLine;
  // A POST line of `size` bytes with its CR LF.
  const auto post_line = [](size_t size) {
    const std::string start = "POST /", end = " HTTP/1.1\r\n";
    return start + std::string(size - start.size() - end.size(), 'a') + end;
  };
  const struct {
    const char* name;
    std::string line;  // with its line end; the header and a body of 4 bytes follow it
    std::string_view refusal;
  } cases[] = {
      {"a sound line", "POST / HTTP/1.1\r\n", ""},
      {"bytes above ASCII in the target", "POST /?REQDATA=\xd6\xd0 HTTP/1.1\r\n", ""},
      {"the longest line", post_line(longest), ""},
      {"a blank before the method", " POST / HTTP/1.1\r\n", kBadRequest},
      {"a tab before the method", "\tPOST / HTTP/1.1\r\n", kBadRequest},
      {"a tab after the method", "POST\t / HTTP/1.1\r\n", kBadRequest},
      {"a tab for the blank", "POST\t/ HTTP/1.1\r\n", kBadRequest},
      {"two blanks after the method", "POST  / HTTP/1.1\r\n", kBadRequest},
      {"a blank after the version", "POST / HTTP/1.1 \r\n", kBadRequest},
      {"a fourth word", "POST / HTTP/1.1 x\r\n", kBadRequest},
      {"two words", "POST HTTP/1.1\r\n", kBadRequest},
      {"a control byte in the target", "GET /\x01 HTTP/1.1\r\n", kBadRequest},
      {"a zero byte in the target", std::string("GET /\0 HTTP/1.1\r\n", 17), kBadRequest},
      {"a line ended by LF alone", "POST / HTTP/1.1\n", kBadRequest},
      {"a line a byte too long", post_line(longest + 1), kTooLong},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = c.line + rest;
    // Refused at the first line end, or once the line is beyond its bound; else whole with
    // its body.
    const size_t whole_at =
        c.refusal.empty() ? bytes.size() : std::min(c.line.find('\n') + 1, longest);
    EXPECT_EQ(WholeAt(bytes), whole_at);
    HttpRequestExtent at_once = Extent();
    EXPECT_TRUE(at_once.Whole(bytes));
    EXPECT_EQ(at_once.FramingRefusal().substr(0, c.refusal.size()), c.refusal);
    EXPECT_EQ(at_once.FramingRefusal().empty(), c.refusal.empty());
    // In two pieces split at any byte (of a long line: at bytes across it and around its end):
    // the same verdict.
    std::vector<size_t> splits = {whole_at - 1, whole_at, whole_at + 1};
    for (size_t split = 1; split < bytes.size(); split += split < 64 ? 1 : 997) {
      splits.push_back(split);
    }
    for (const size_t split : splits) {
      HttpRequestExtent in_pieces = Extent();
      EXPECT_EQ(in_pieces.Whole(std::string_view(bytes).substr(0, split)), split >= whole_at);
      ASSERT_TRUE(in_pieces.Whole(bytes)) << split;
      EXPECT_EQ(in_pieces.FramingRefusal(), at_once.FramingRefusal()) << split;
    }
  }
  // A line longer than the bound is refused before its end comes.
  HttpRequestExtent endless = Extent();
  const std::string start = "GET /" + std::string(longest, 'a');
  EXPECT_FALSE(endless.Whole(std::string_view(start).substr(0, longest - 1)));
  EXPECT_TRUE(endless.Whole(std::string_view(start).substr(0, longest)));
  EXPECT_EQ(endless.FramingRefusal().substr(0, kTooLong.size()), kTooLong);
  EXPECT_NE(endless.FramingRefusal().find("\r\nConnection: close\r\n"), std::string::npos);
  // The next request is judged afresh.
  endless.Restart();
  EXPECT_FALSE(endless.Whole("GET / HTTP/1.1\r\n"));
  EXPECT_TRUE(endless.FramingRefusal().empty());
}

// A few empty lines before the request line are skipped, and the request counted from after
// them; one more is a request line that breaks the rule. A header line folded onto the one
// before (it starts with a blank or tab), or with a blank before its colon, is refused at the
// byte that breaks the rule, the rest of the header and its body not waited for; a line past the
// header's bounds is left to the bound. Whole or split, alike.
TEST(HttpRequestExtentTest, EmptyLinesBeforeTheRequestFoldsAndBlanksBeforeAColonAreFramedAlike) {
  constexpr std::string_view kBadRequest = "HTTP/1.1 400 Bad Request\r\n";
  const std::string request = Post("Content-Length: 4\r\n", "<r/>");
  std::string most_empty_lines;
  for (size_t line = 0; line < HttpRequestExtent::kMostEmptyLinesSkipped; ++line) {
    most_empty_lines += "\r\n";
  }
  const std::string with_blank = Post("Content-Length : 4\r\n", "");
  const size_t blank_colon = with_blank.find(" :") + 2;
  const std::string tab_colon = Post("Host\t: y\r\n", "");
  const std::string folded_length = Post("Content-Length:\r\n 4\r\n", "<r/>");
  const std::string folded_note = Post("X-Note: a\r\n\tb\r\nContent-Length: 1\r\n", "a");
  const std::string blank_first = "POST / HTTP/1.1\r\n Host: x\r\n\r\n";
  // The lines' bound passes at the end of the line after the most that are taken.
  std::string most_lines = "POST / HTTP/1.1\r\n";
  for (size_t line = 0; line <= kMostRequestHeaderLines + 1; ++line) most_lines += "X: y\r\n";
  const struct {
    const char* name;
    std::string bytes;
    size_t leading;   // the empty lines' bytes skipped
    size_t whole_at;  // 0: at the last byte
    std::string_view refusal;
  } cases[] = {
      {"one empty line", "\r\n" + request, 2, 0, ""},
      {"the most empty lines", most_empty_lines + request, most_empty_lines.size(), 0, ""},
      {"one empty line more", most_empty_lines + "\r\n" + request, most_empty_lines.size(),
       most_empty_lines.size() + 2, kBadRequest},
      {"an empty line of LF alone", "\n" + request, 0, 1, kBadRequest},
      {"a CR alone before the request", "\r" + request, 0, request.find('\n') + 2, kBadRequest},
      {"a blank before a colon", with_blank + "<r/>", 0, blank_colon, kBadRequest},
      {"a tab before a colon", tab_colon, 0, tab_colon.find("\t:") + 2, kBadRequest},
      {"an empty line, then a blank before a colon", "\r\n" + with_blank, 2, 2 + blank_colon,
       kBadRequest},
      {"a folded length", folded_length, 0, folded_length.find("\n ") + 2, kBadRequest},
      {"a value folded by a tab", folded_note, 0, folded_note.find("\n\t") + 2, kBadRequest},
      {"a blank before the first field", blank_first, 0, blank_first.find("\n ") + 2, kBadRequest},
      {"a fold past the header's lines", most_lines + " folded\r\n\r\n", 0, most_lines.size(), ""},
      {"a blank before a colon in a value", Post("X-Time: 12 :30\r\nContent-Length: 1\r\n", "a"), 0,
       0, ""},
      {"a chunk's blank before a colon",
       Post("Transfer-Encoding: chunked\r\n", "0\r\nT : 1\r\n\r\n"), 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t whole_at = c.whole_at == 0 ? c.bytes.size() : c.whole_at;
    EXPECT_EQ(WholeAt(c.bytes), whole_at);
    for (size_t split = 1; split <= c.bytes.size(); ++split) {
      HttpRequestExtent in_pieces = Extent();
      EXPECT_EQ(in_pieces.Whole(std::string_view(c.bytes).substr(0, split)), split >= whole_at);
      ASSERT_TRUE(in_pieces.Whole(c.bytes)) << split;
      EXPECT_EQ(in_pieces.LeadingBytes(), c.leading) << split;
      EXPECT_EQ(in_pieces.FramingRefusal().substr(0, c.refusal.size()), c.refusal) << split;
      EXPECT_EQ(in_pieces.FramingRefusal().empty(), c.refusal.empty()) << split;
    }
  }
  // A header line is judged before the body's bound, however much of the body came with it.
  HttpRequestExtent small_body(kLargestRequestHeaderBytes, kMostRequestHeaderLines, 8, 8);
  ASSERT_TRUE(small_body.Whole(with_blank + std::string(16, 'b')));
  EXPECT_EQ(small_body.FramingRefusal().substr(0, kBadRequest.size()), kBadRequest);
  // The next request starts without them.
  HttpRequestExtent extent = Extent();
  ASSERT_TRUE(extent.Whole("\r\n" + request));
  extent.Restart();
  EXPECT_TRUE(extent.Whole(request));
  EXPECT_EQ(extent.LeadingBytes(), 0u);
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
