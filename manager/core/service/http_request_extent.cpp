#include "manager/core/service/http_request_extent.h"

#include <httplib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "manager/core/service/http_request_refusal.h"
#include "qvplatform/ascii.h"

namespace {

static_assert(HttpRequestExtent::kLongestRequestLine == CPPHTTPLIB_REQUEST_URI_MAX_LENGTH,
              "the request line's bound is the HTTP library's");

constexpr const char* kMethodsWithBody[] = {"POST", "PUT", "PATCH", "PRI", "DELETE"};

// The answers to a refused request or header line; the connection closes after them.
constexpr std::string_view kMalformedLineAnswer =
    "HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
constexpr std::string_view kTooLongLineAnswer =
    "HTTP/1.1 414 URI Too Long\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";

bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// A byte of a request line's word: visible, neither a blank nor a control byte. Bytes above
// ASCII pass: some clients send a query's text unencoded.
bool IsWordByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte > ' ' && byte != 0x7f;
}

// Whether the line (without its LF) is three words separated by single blanks, ending in CR.
bool KeepsTheRule(std::string_view line) {
  if (line.empty() || line.back() != '\r') return false;
  line.remove_suffix(1);
  size_t words = 0;
  for (;;) {
    const size_t end = std::min(line.find(' '), line.size());
    if (end == 0 || !std::all_of(line.begin(), line.begin() + end, IsWordByte)) return false;
    ++words;
    if (end == line.size()) return words == 3;
    line.remove_prefix(end + 1);
  }
}

// The header lines as the HTTP library keeps them: lines that end in CR LF, split at the first
// colon, the value without the blanks around it and URL-decoded; lines without a value dropped.
httplib::Headers HeaderFields(std::string_view header, std::string& method) {
  httplib::Headers fields;
  size_t at = header.find('\n');
  const std::string_view request_line = header.substr(0, at);
  method = std::string(request_line.substr(0, request_line.find(' ')));
  while (at != std::string_view::npos && at + 1 < header.size()) {
    const size_t start = at + 1;
    at = header.find('\n', start);
    if (at == std::string_view::npos || at == start || header[at - 1] != '\r') continue;
    std::string_view line = header.substr(start, at - 1 - start);
    while (!line.empty() && IsSpaceOrTab(line.back())) line.remove_suffix(1);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    size_t value = colon + 1;
    while (value < line.size() && IsSpaceOrTab(line[value])) ++value;
    if (value < line.size()) {
      fields.emplace(std::string(line.substr(0, colon)),
                     httplib::detail::decode_url(std::string(line.substr(value)), false));
    }
  }
  return fields;
}

const std::string* FirstField(const httplib::Headers& fields, const char* name) {
  const auto field = fields.find(name);
  return field == fields.end() ? nullptr : &field->second;
}

}  // namespace

HttpRequestExtent::HttpRequestExtent(size_t header_bytes, size_t header_lines, size_t body_bytes,
                                     size_t largest_request)
    : budget_(header_bytes, header_lines, body_bytes),
      header_bytes_(header_bytes),
      header_lines_(header_lines),
      largest_request_(largest_request),
      // A line beyond the header's own bound is refused as too long, as the reader would.
      longest_request_line_(std::min(kLongestRequestLine, header_bytes)) {}

void HttpRequestExtent::Restart() {
  budget_.Restart();
  part_ = Part::kRequestLine;
  refusal_ = {};
  leading_ = given_ = pos_ = searched_ = remaining_ = 0;
  judged_ = line_start_ = line_ends_ = 0;
  colon_seen_ = false;
  expects_continue_ = false;
}

bool HttpRequestExtent::Whole(std::string_view bytes) {
  if (part_ == Part::kEnd) return true;
  if (part_ == Part::kRequestLine && !SkipEmptyLines(bytes)) return false;
  // Counted, scanned and handed to the HTTP library from the request's start.
  bytes.remove_prefix(leading_);
  if (bytes.size() > given_) {
    budget_.Take(bytes.data() + given_, bytes.size() - given_);
    given_ = bytes.size();
  }
  // The request line is judged before any bound of the bytes that follow it, so that its
  // verdict does not depend on how many of those bytes came with it.
  if (part_ == Part::kRequestLine && !ScanRequestLine(bytes)) return false;
  // So are the header's lines, each as soon as the byte that breaks the rule has come.
  if (part_ == Part::kHeader && HeaderLineBreaksTheRules(bytes)) {
    refusal_ = kMalformedLineAnswer;
    part_ = Part::kEnd;
  }
  // Past a bound the reader refuses the request from the bytes at hand.
  if (budget_.overrun() != RequestByteBudget::Overrun::kNone) part_ = Part::kEnd;
  if (part_ == Part::kHeader) {
    if (!budget_.InBody()) return false;
    pos_ = searched_ = budget_.HeaderBytes();
    ReadHeader(bytes.substr(0, pos_));
  }
  while (part_ != Part::kEnd) {
    if (!ScanPart(bytes)) return false;
  }
  expects_continue_ = false;
  return true;
}

bool HttpRequestExtent::SkipEmptyLines(std::string_view bytes) {
  constexpr std::string_view kEmptyLine = "\r\n";
  while (leading_ < kMostEmptyLinesSkipped * kEmptyLine.size()) {
    const std::string_view rest = bytes.substr(leading_);
    if (rest.starts_with(kEmptyLine)) {
      leading_ += kEmptyLine.size();
    } else if (rest.empty() || rest == kEmptyLine.substr(0, 1)) {
      return false;  // an empty line, or the request line, still to come
    } else {
      break;
    }
  }
  return true;
}

bool HttpRequestExtent::ScanRequestLine(std::string_view bytes) {
  std::string_view line;
  if (NextLine(bytes, line)) {
    // The reader's bound counts the line with its LF.
    if (line.size() + 1 > longest_request_line_) {
      refusal_ = kTooLongLineAnswer;
    } else if (!KeepsTheRule(line)) {
      refusal_ = kMalformedLineAnswer;
    }
  } else if (bytes.size() - pos_ >= longest_request_line_) {
    refusal_ = kTooLongLineAnswer;  // with its LF still to come, already too long
  } else {
    return false;
  }
  part_ = refusal_.empty() ? Part::kHeader : Part::kEnd;
  judged_ = line_start_ = pos_;
  line_ends_ = 1;
  return true;
}

bool HttpRequestExtent::HeaderLineBreaksTheRules(std::string_view bytes) {
  // Past the header's bounds its lines are not judged: the bound refuses the request there.
  const size_t header = budget_.InBody() ? budget_.HeaderBytes() : bytes.size();
  const size_t end = std::min(header, header_bytes_);
  for (; judged_ < end && line_ends_ <= header_lines_ + 2; ++judged_) {
    const char byte = bytes[judged_];
    if (judged_ == line_start_) {
      // A line folded onto the one before (or a blank before the first field).
      if (IsSpaceOrTab(byte)) return true;
    } else if (byte == ':' && !colon_seen_) {
      colon_seen_ = true;
      if (IsSpaceOrTab(bytes[judged_ - 1])) return true;
    }
    if (byte == '\n') {
      line_start_ = judged_ + 1;
      colon_seen_ = false;
      ++line_ends_;
    }
  }
  return false;
}

void HttpRequestExtent::ReadHeader(std::string_view header) {
  part_ = Part::kEnd;
  std::string method;
  const httplib::Headers fields = HeaderFields(header, method);
  if (RefusalByHeader(fields, largest_request_) != RequestRefusal::kNone) return;
  bool has_body = false;
  for (const char* with_body : kMethodsWithBody) has_body = has_body || method == with_body;
  if (!has_body) return;
  const std::string* expect = FirstField(fields, "Expect");
  expects_continue_ = expect != nullptr && *expect == "100-continue";
  const std::string* coding = FirstField(fields, "Transfer-Encoding");
  const std::string* length = FirstField(fields, "Content-Length");
  if (coding != nullptr && platform::AsciiEqualNoCase(*coding, "chunked")) {
    part_ = Part::kChunkSize;
  } else if (length == nullptr) {
    part_ = Part::kToClose;
  } else {
    const uint64_t stated = StatedBodyLength(*length);
    if (stated == 0 || stated > largest_request_) return;
    remaining_ = static_cast<size_t>(stated);
    part_ = Part::kLength;
  }
}

bool HttpRequestExtent::ScanPart(std::string_view bytes) {
  std::string_view line;
  switch (part_) {
    case Part::kLength:
    case Part::kChunkData: {
      const size_t taken = std::min(remaining_, bytes.size() - pos_);
      pos_ += taken;
      remaining_ -= taken;
      if (remaining_ > 0) return false;
      part_ = part_ == Part::kLength ? Part::kEnd : Part::kChunkEnd;
      searched_ = pos_;
      return true;
    }
    case Part::kToClose:
      return false;  // only the connection's end (or the body's bound) ends it
    case Part::kChunkSize: {
      if (!NextLine(bytes, line)) return false;
      const std::string size(line);
      char* end = nullptr;
      const unsigned long chunk = std::strtoul(size.c_str(), &end, 16);
      if (end == size.c_str() || chunk == ULONG_MAX) {
        part_ = Part::kEnd;  // no size: the reading ends there (refused)
      } else if (chunk == 0) {
        part_ = Part::kTrailer;
      } else {
        remaining_ = chunk;
        part_ = Part::kChunkData;
      }
      return true;
    }
    case Part::kChunkEnd:
      if (!NextLine(bytes, line)) return false;
      // Data not followed by CR LF ends the reading (refused).
      part_ = line == "\r" ? Part::kChunkSize : Part::kEnd;
      return true;
    case Part::kTrailer:
      if (!NextLine(bytes, line)) return false;
      if (line == "\r") part_ = Part::kEnd;
      return true;
    case Part::kRequestLine:
    case Part::kHeader:
    case Part::kEnd:
      break;
  }
  part_ = Part::kEnd;
  return true;
}

bool HttpRequestExtent::NextLine(std::string_view bytes, std::string_view& line) {
  const size_t end = bytes.find('\n', searched_);
  if (end == std::string_view::npos) {
    searched_ = bytes.size();
    return false;
  }
  line = bytes.substr(pos_, end - pos_);
  pos_ = searched_ = end + 1;
  return true;
}
