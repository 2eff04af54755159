// HttpRequestExtent: whether the bytes that have come on a connection hold its next HTTP request
// whole, told from the bytes as they come and the way the HTTP library reads a request:
// - the header (request line and header lines) ends at the first line of CR LF alone;
// - a POST, PUT, PATCH, PRI or DELETE has a body: chunked when the Transfer-Encoding says so,
//   else of the first Content-Length (a number), else up to the connection's end; other methods
//   have none;
// - a chunked body ends with its chunk of size 0 and the trailer's blank line.
// A request is also taken as whole as soon as its bytes decide its refusal (a header beyond its
// bytes or lines, a body beyond its bytes, a header that RefusalByHeader refuses, a chunk size
// that is no number): the HTTP reader then refuses it from the bytes at hand, reading no more.
//
// The scan resumes where it stopped, so bytes that come a few at a time are looked at once.
#pragma once

#include <cstddef>
#include <string_view>

#include "manager/core/service/request_byte_budget.h"

class HttpRequestExtent {
 public:
  // The bounds of RequestByteBudget: header bytes and lines, body bytes with chunk framing.
  HttpRequestExtent(size_t header_bytes, size_t header_lines, size_t body_bytes,
                    size_t largest_request);

  // Starts over at a new request.
  void Restart();
  // Looks at the bytes of the request from its start (those given before, with more after
  // them); true once they hold the whole request.
  bool Whole(std::string_view bytes);
  // Whether the client waits for an interim "100 Continue" before it sends the body that is
  // still missing (its header asked so and is whole).
  bool ExpectsContinue() const { return expects_continue_; }

 private:
  enum class Part { kHeader, kLength, kToClose, kChunkSize, kChunkData, kChunkEnd, kTrailer, kEnd };

  // Decides the body's framing from the whole header (bytes up to header_end_).
  void ReadHeader(std::string_view header);
  // Scans one part from pos_; false when the bytes end first.
  bool ScanPart(std::string_view bytes);
  // The line from pos_ without its LF, moving pos_ past it; false when the line has not ended
  // within the bytes.
  bool NextLine(std::string_view bytes, std::string_view& line);

  // The bytes given so far, counted as the HTTP reader's stream counts them.
  RequestByteBudget budget_;
  const size_t largest_request_;
  Part part_ = Part::kHeader;
  size_t given_ = 0;
  size_t pos_ = 0;
  size_t searched_ = 0;   // where the search for the end of the line at pos_ goes on
  size_t remaining_ = 0;  // bytes of the body (kLength) or of the chunk (kChunkData) still due
  bool expects_continue_ = false;
};
