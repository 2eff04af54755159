/*
 * Checks the parts of a request before the client sends it, and cuts address texts into such
 * parts. HttpRequestEx rejects bad arguments, fills in absent ones, then turns the outcome of the
 * client's Send into a result code. The two splitting functions apply no character rules to the
 * host or path; HttpRequestEx does that when it is given their parts.
 */
#include "comm/transport/http_request_ex.h"

namespace qvcom {
namespace {

// The cast keeps bytes from 0x80 up from turning negative where char is signed, which would make
// them count as control bytes.
bool IsControlOrBlank(char ch) { return static_cast<unsigned char>(ch) <= 0x20 || ch == 0x7F; }

bool IsValidHost(std::string_view host) {
  if (host.empty() || host.size() > kMaxHostNameLength) return false;
  for (const char ch : host)
    if (IsControlOrBlank(ch) || ch == '/' || ch == '@' || ch == '?' || ch == '#' || ch == '\\')
      return false;
  return true;
}

bool IsValidPath(std::string_view path) {
  for (const char ch : path)
    if (IsControlOrBlank(ch)) return false;
  return true;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsControlOrBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsControlOrBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

int HttpRequestEx(HttpClient& client, const HttpArguments& arguments, std::string* reply,
                  const HttpFailureReport& report) {
  if (arguments.verb < kHttpPost || arguments.verb > kHttpUnlink || !IsValidHost(arguments.host))
    return kHttpInvalidArguments;
  const std::string path = arguments.path.value_or("");
  // Only an absent port gets its default here; a given but empty text goes on unchanged, and
  // RequestUrl then uses the scheme's port.
  const std::string port = arguments.port.value_or(arguments.https ? "443" : "80");
  if (!IsValidPath(path) || port.size() > kMaxPortTextLength) return kHttpInvalidArguments;
  const auto proxy = ParseProxySetting(arguments.proxy.value_or(""));
  if (!proxy) return kHttpInvalidArguments;

  HttpRequestSpec request;
  request.https = arguments.https;
  request.verb = arguments.verb;
  request.proxy = *proxy;
  request.host = arguments.host;
  request.port = port;
  request.path = path;
  request.body = arguments.body;
  request.timeoutMs = arguments.timeoutMs;
  if (client.Send(request, reply)) return kHttpSucceeded;
  if (report && !reply->empty()) report(request.host, *reply);
  return kHttpFailed;
}

std::optional<ServerAddress> SplitServerAddress(std::string_view address) {
  ServerAddress split;
  const size_t colon = address.find(':');
  split.host = address.substr(0, colon);
  // The first colon divides, so "h:1:2" gives port "1:2", and "h:" gives an empty port, not "443".
  split.port = colon == std::string_view::npos ? "443" : address.substr(colon + 1);
  if (split.host.size() > kMaxHostNameLength || split.port.size() > kMaxPortTextLength)
    return std::nullopt;
  return split;
}

std::optional<ParsedUrl> ParseRequestUrl(std::string_view url) {
  url = TrimBlanks(url);
  if (url.substr(0, 4) != "http") return std::nullopt;
  ParsedUrl parsed;
  parsed.https = url.size() > 4 && url[4] == 's';
  const size_t schemeEnd = parsed.https ? 5 : 4;
  if (url.substr(schemeEnd, 3) != "://") return std::nullopt;
  std::string_view rest = url.substr(schemeEnd + 3);
  const size_t slash = rest.find('/');
  const std::string_view server = rest.substr(0, slash);
  if (slash != std::string_view::npos) parsed.path = rest.substr(slash + 1);
  // Searched only before the first slash, so a colon inside the path is not taken for a port.
  const size_t colon = server.find(':');
  parsed.host = server.substr(0, colon);
  if (colon != std::string_view::npos) parsed.port = server.substr(colon + 1);
  return parsed;
}

}  // namespace qvcom
