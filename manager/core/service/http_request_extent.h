// HttpRequestExtent: whether the bytes that have come on a connection hold its next HTTP request
// whole, told from the bytes as they come and the way the HTTP library reads a request:
// - a few empty lines (CR LF alone, at most kMostEmptyLinesSkipped) before the request line are
//   skipped: some clients send one after a POST's body. The request starts after them
//   (LeadingBytes), and the HTTP library is given its bytes from there; one more is a request
//   line that breaks the rule;
// - the request line is judged first, by one rule (below); a line that breaks it is refused as
//   soon as it has ended (or has passed its bound), and the request goes no further;
// - the header (request line and header lines) ends at the first line of CR LF alone. A header
//   line that starts with a blank or tab (a value folded onto the next line, or a blank before
//   the first field) is refused (400), whichever field it continues: the HTTP library would drop
//   the folded part, so that "Content-Length:" folded before its number would frame no body, and
//   the body would be waited for to the connection's end. So is a header line with a blank or tab
//   before its colon: the library would keep the blank in the field's name ("Content-Length : 5"
//   frames no body either). Each is refused as soon as the byte that breaks the rule has come,
//   not once the header is whole, so that a client that pauses there is answered at once; lines
//   past the header's bounds are not judged (the bound refuses the request);
// - a POST, PUT, PATCH, PRI or DELETE has a body: chunked when the Transfer-Encoding says so,
//   else of the first Content-Length (a number), else up to the connection's end; other methods
//   have none;
// - a chunked body ends with its chunk of size 0 and the trailer's blank line.
// A request is also taken as whole as soon as its bytes decide its refusal (a header beyond its
// bytes or lines, a body beyond its bytes, a header that RefusalByHeader refuses, a chunk size
// that is no number): the HTTP reader then refuses it from the bytes at hand, reading no more.
//
// The request line's rule is HTTP/1.1's grammar, read strictly: method SP request-target SP
// HTTP-version CR LF, three words of visible bytes (no blank, tab or other control byte in them)
// with exactly one blank between them, and nothing before the method or after the version. The
// HTTP library would also take a line with blanks or tabs around its words (" POST", "POST\t"),
// but a reader that frames the request by another reading of the line than its own tells the
// body from the next request differently; that leniency is how requests are smuggled past a
// proxy. A line of more bytes than kLongestRequestLine (the library's own bound) is refused as
// too long. Which methods, targets and versions are served stays the library's to decide: it
// reads the same three words.
//
// The scan resumes where it stopped, so bytes that come a few at a time are looked at once.
#pragma once

#include <cstddef>
#include <string_view>

#include "manager/core/service/request_byte_budget.h"

class HttpRequestExtent {
 public:
  // The most bytes of a request line with its CR LF, as the HTTP library bounds it.
  static constexpr size_t kLongestRequestLine = 8192;
  // The most empty lines skipped before a request line.
  static constexpr size_t kMostEmptyLinesSkipped = 4;

  // The bounds of RequestByteBudget: header bytes and lines, body bytes with chunk framing.
  HttpRequestExtent(size_t header_bytes, size_t header_lines, size_t body_bytes,
                    size_t largest_request);

  // Starts over at a new request.
  void Restart();
  // Looks at the bytes of the request from its start (those given before, with more after
  // them); true once they hold the whole request, or a request whose framing is refused.
  bool Whole(std::string_view bytes);
  // The bytes of the empty lines skipped before the request line: the request starts after them.
  size_t LeadingBytes() const { return leading_; }
  // Whether the client waits for an interim "100 Continue" before it sends the body that is
  // still missing (its header asked so and is whole).
  bool ExpectsContinue() const { return expects_continue_; }
  // The whole answer to a request whose framing is refused, its request line or a header line
  // (status line and header; the connection closes after it), to be sent in place of handing the
  // request to the HTTP library; empty while the lines keep the rules or have not ended.
  std::string_view FramingRefusal() const { return refusal_; }

 private:
  enum class Part {
    kRequestLine,
    kHeader,
    kLength,
    kToClose,
    kChunkSize,
    kChunkData,
    kChunkEnd,
    kTrailer,
    kEnd
  };

  // Skips the empty lines before the request line; false while the bytes end within one.
  bool SkipEmptyLines(std::string_view bytes);
  // Judges the request line once it has ended; false while it has not (and is within bounds).
  bool ScanRequestLine(std::string_view bytes);
  // Judges the header's lines as far as their bytes have come, each byte once; true when a line
  // is folded or has a blank before its colon.
  bool HeaderLineBreaksTheRules(std::string_view bytes);
  // Decides the body's framing from the whole header (its bytes with the blank line).
  void ReadHeader(std::string_view header);
  // Scans one part from pos_; false when the bytes end first.
  bool ScanPart(std::string_view bytes);
  // The line from pos_ without its LF, moving pos_ past it; false when the line has not ended
  // within the bytes.
  bool NextLine(std::string_view bytes, std::string_view& line);

  // The bytes given so far, counted as the HTTP reader's stream counts them.
  RequestByteBudget budget_;
  const size_t header_bytes_;
  const size_t header_lines_;
  const size_t largest_request_;
  const size_t longest_request_line_;
  Part part_ = Part::kRequestLine;
  std::string_view refusal_;  // the answer to a request whose framing is refused
  size_t leading_ = 0;        // the bytes of the empty lines skipped; the others count from there
  size_t given_ = 0;
  size_t pos_ = 0;
  size_t searched_ = 0;   // where the search for the end of the line at pos_ goes on
  size_t remaining_ = 0;  // bytes of the body (kLength) or of the chunk (kChunkData) still due
  bool expects_continue_ = false;
  // The judging of the header's lines: the next byte to judge, where its line starts, the line
  // ends so far (the request line's counted), and whether the line's first colon has come.
  size_t judged_ = 0;
  size_t line_start_ = 0;
  size_t line_ends_ = 0;
  bool colon_seen_ = false;
};
