// The checked request of the transport's exports and of the channel: arguments are checked
// before anything is sent, and a failure with a reply text is reported (the caller writes it to
// the communication log with the host as its subject).
//
// Also the two address forms of the exports: a server address "host[:port]" and a full URL.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "comm/transport/http_client.h"

namespace qvcom {

enum HttpResult : int { kHttpSucceeded = 0, kHttpFailed = 1, kHttpInvalidArguments = 2 };

inline constexpr size_t kMaxHostNameLength = 127;
inline constexpr size_t kMaxPortTextLength = 9;

struct HttpArguments {
  bool https = false;
  int verb = kHttpPost;
  std::optional<std::string> proxy;  // nothing: the system's settings
  std::string host;
  std::optional<std::string> port;  // nothing: "443" with HTTPS, else "80"
  std::optional<std::string> path;
  std::string_view body;  // lent for the call
  int timeoutMs = 60000;
};

using HttpFailureReport = std::function<void(const std::string& host, const std::string& text)>;

// kHttpInvalidArguments (nothing sent, `reply` untouched) for a verb outside 0 to 6, an empty
// host or one with characters that would change the address (blanks, control bytes, "/", "@",
// "?", "#"), a path with blanks or control bytes, or a proxy setting over its maxima;
// kHttpSucceeded with the body in `reply`; kHttpFailed with the failure text in `reply`, which
// is also reported.
int HttpRequestEx(HttpClient& client, const HttpArguments& arguments, std::string* reply,
                  const HttpFailureReport& report = {});

struct ServerAddress {
  std::string host;
  std::string port;
};

// "host:port" or "host" (port "443"); nothing when the host is longer than 127 characters or
// the port longer than 9.
std::optional<ServerAddress> SplitServerAddress(std::string_view address);

struct ParsedUrl {
  bool https = false;
  std::string host;
  std::string port;  // empty: the scheme's default
  std::string path;  // without its leading "/"
};

// Blanks at both ends are removed; the URL must begin "http://" or "https://" in lower case;
// nothing otherwise.
std::optional<ParsedUrl> ParseRequestUrl(std::string_view url);

}  // namespace qvcom
