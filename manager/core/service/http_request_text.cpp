#include "manager/core/service/http_request_text.h"

#include "qvplatform/ascii.h"

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
               HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

bool IsFormContent(std::string_view content_type) {
  constexpr std::string_view kForm = "application/x-www-form-urlencoded";
  const std::string_view media = content_type.substr(0, content_type.find(';'));
  size_t start = media.find_first_not_of(' ');
  if (start == std::string_view::npos) return false;
  std::string_view trimmed = media.substr(start);
  trimmed = trimmed.substr(0, trimmed.find_last_not_of(' ') + 1);
  return platform::AsciiLower(trimmed) == kForm;
}

}  // namespace

bool TakesWholeBody(std::string_view service_type) {
  return service_type == "HTTP" || service_type == "HTTPS";
}

std::vector<std::pair<std::string, std::string>> ParseParameters(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> entries;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('&', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = text.substr(start, end - start);
    if (!piece.empty()) {
      const size_t equals = piece.find('=');
      if (equals == std::string_view::npos) {
        entries.emplace_back(Decode(piece), std::string());
      } else {
        entries.emplace_back(Decode(piece.substr(0, equals)), Decode(piece.substr(equals + 1)));
      }
    }
    start = end + 1;
  }
  return entries;
}

std::string HttpRequestText(std::string_view service_type, const std::string& body,
                            std::string_view content_type, std::string_view target) {
  if (TakesWholeBody(service_type)) {
    return body;
  }
  std::vector<std::pair<std::string, std::string>> entries;
  if (IsFormContent(content_type)) {
    entries = ParseParameters(body);
  }
  const size_t query = target.find('?');
  if (query != std::string_view::npos) {
    for (auto& entry : ParseParameters(target.substr(query + 1))) {
      entries.push_back(std::move(entry));
    }
  }
  std::string list;
  for (const auto& [name, value] : entries) {
    const std::string line = name + "=" + value;
    if (line.compare(0, 8, "REQDATA=") == 0) {
      return line.substr(8);
    }
    list += line + "\r\n";
  }
  return list;
}
