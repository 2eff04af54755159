// HttpCom's request, shared by the HttpCom export and the host-list fetch: a server address
// "host[:port]" (no port: 443; HTTPS exactly when the port is "443"), the verb, the proxy
// setting's clear form (nothing: the system's settings), the path and the body, with the
// time-out of the setting HttpComTimeoutMs and the bank's roots for HTTPS, on a client of its
// own. A failure with a reply text is written to the installation's communication log with the
// host as its subject.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qvcom {

struct HttpComResult {
  int result = 0;    // HttpResult of http_request_ex.h
  std::string text;  // the body, or the failure text
  bool https = false;
};

// kHttpInvalidArguments, nothing sent, for an address whose host or port is too long and for
// the transport's own argument checks.
HttpComResult HttpComExchange(int verb, const std::optional<std::string>& proxy,
                              std::string_view server, const std::optional<std::string>& path,
                              std::string_view body);

}  // namespace qvcom
