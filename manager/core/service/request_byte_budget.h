// RequestByteBudget: the bytes one HTTP request may take from its connection, counted as the
// HTTP parser takes them. The header (request line and header lines, up to and including the
// blank line) is bounded in bytes and in lines; what follows it, the body with its chunk framing,
// in bytes. A parser that asks for more gets nothing, so that no header flood or endless body can
// make the parser hold more than the bounds.
//
// The header ends at the first blank line, a line of CR LF alone (so at the bytes LF CR LF), as
// the parser reads it.
#pragma once

#include <cstddef>

class RequestByteBudget {
 public:
  enum class Overrun { kNone, kHeader, kBody };

  RequestByteBudget(size_t header_bytes, size_t header_lines, size_t body_bytes);

  // A new request starts: nothing counted.
  void Restart();
  // Counts bytes that the parser is about to take; false (and Overrun() tells which part) when
  // they would pass a bound.
  bool Take(const char* bytes, size_t count);
  Overrun overrun() const { return overrun_; }
  // Whether the header has ended, and its bytes (with the blank line) once it has.
  bool InBody() const { return in_body_; }
  size_t HeaderBytes() const { return header_taken_; }
  // Every byte counted since the request started.
  size_t Taken() const { return header_taken_ + body_taken_; }

 private:
  const size_t header_bytes_;
  const size_t header_lines_;
  const size_t body_bytes_;
  bool in_body_ = false;
  size_t header_taken_ = 0;
  size_t lines_ = 0;
  size_t body_taken_ = 0;
  // The last bytes of the header: how much of LF CR LF has been seen.
  int blank_line_match_ = 0;
  Overrun overrun_ = Overrun::kNone;
};
