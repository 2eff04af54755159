#include "manager/core/service/http_request_refusal.h"

#include <cstdlib>
#include <string_view>

#include "qvplatform/ascii.h"

namespace {

struct RefusalText {
  RequestRefusal refusal;
  const char* message_id;
};

constexpr RefusalText kRefusalTexts[] = {
    {RequestRefusal::kBodyTooLarge, "SDKM233"},
    {RequestRefusal::kEncodedBody, "SDKM236"},
    {RequestRefusal::kHeaderTooLarge, "SDKM237"},
    {RequestRefusal::kNoRoom, "SDKM290"},
};

std::string_view Trimmed(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// Whether every coding that the header's values name (comma-separated lists) is "identity"; an
// empty entry names none.
bool OnlyIdentity(const httplib::Headers& headers, const char* name) {
  const auto [first, last] = headers.equal_range(name);
  for (auto header = first; header != last; ++header) {
    std::string_view list = header->second;
    while (!list.empty()) {
      const size_t comma = list.find(',');
      const std::string_view coding = Trimmed(list.substr(0, comma));
      if (!coding.empty() && !platform::AsciiEqualNoCase(coding, "identity")) return false;
      list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
  }
  return true;
}

// Whether the body's transfer coding is none or chunked alone. The HTTP library reads a chunked
// body only when the first Transfer-Encoding says "chunked" and nothing else; for any other value
// it would read the body up to the connection's end.
bool NoneOrChunked(const httplib::Headers& headers) {
  const auto [first, last] = headers.equal_range("Transfer-Encoding");
  return first == last || (std::next(first) == last &&
                           platform::AsciiEqualNoCase(Trimmed(first->second), "chunked"));
}

}  // namespace

RequestRefusal RefusalByHeader(const httplib::Headers& headers, size_t largest_request) {
  if (!OnlyIdentity(headers, "Content-Encoding") || !NoneOrChunked(headers)) {
    return RequestRefusal::kEncodedBody;
  }
  // A length the library would read as above the largest request it would skip, reading past
  // the request: refused from the header.
  const auto length = headers.find("Content-Length");
  if (length != headers.end() && StatedBodyLength(length->second) > largest_request) {
    return RequestRefusal::kBodyTooLarge;
  }
  return RequestRefusal::kNone;
}

uint64_t StatedBodyLength(const std::string& value) {
  return std::strtoull(value.c_str(), nullptr, 10);
}

const char* RefusalMessageId(RequestRefusal refusal) {
  for (const RefusalText& row : kRefusalTexts) {
    if (row.refusal == refusal) return row.message_id;
  }
  return "";
}
