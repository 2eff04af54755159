/*
 * Counts a request's bytes ahead of its parser, splitting them at the blank line into header and
 * body, each with its own bound. A passed bound is remembered, and Take refuses everything until
 * Restart.
 */
#include "manager/core/service/request_byte_budget.h"

RequestByteBudget::RequestByteBudget(size_t header_bytes, size_t header_lines, size_t body_bytes)
    : header_bytes_(header_bytes), header_lines_(header_lines), body_bytes_(body_bytes) {}

void RequestByteBudget::Restart() {
  in_body_ = false;
  header_taken_ = 0;
  lines_ = 0;
  body_taken_ = 0;
  blank_line_match_ = 0;
  overrun_ = Overrun::kNone;
}

bool RequestByteBudget::Take(const char* bytes, size_t count) {
  if (overrun_ != Overrun::kNone) return false;
  size_t at = 0;
  // The request line, the header lines and the blank line: one more line than header lines.
  while (!in_body_ && at < count) {
    const char byte = bytes[at++];
    if (++header_taken_ > header_bytes_) {
      overrun_ = Overrun::kHeader;
      return false;
    }
    // With 100 header lines, 102 line feeds pass: request line, headers and blank line.
    if (byte == '\n' && ++lines_ > header_lines_ + 2) {
      overrun_ = Overrun::kHeader;
      return false;
    }
    static constexpr char kBlankLine[] = {'\n', '\r', '\n'};
    if (byte == kBlankLine[blank_line_match_]) {
      if (++blank_line_match_ == 3) in_body_ = true;
    } else {
      // A line feed that breaks the match may itself begin the blank line.
      blank_line_match_ = byte == '\n' ? 1 : 0;
    }
  }
  body_taken_ += count - at;
  if (body_taken_ > body_bytes_) {
    overrun_ = Overrun::kBody;
    return false;
  }
  return true;
}
