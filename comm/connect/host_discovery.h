// Host discovery: the host list "QuayView/QVHOSTS.TXT" from the first bootstrap server that
// answers (an HTTP GET of HttpCom, http_com.h). Its lines are separated by CR LF; each non-empty
// line is a host entry, host ":" port, tried in file order.
//
// Bootstrap servers are tried in order, empty entries skipped; the first that answers decides,
// even when none of its hosts works later. TException QVCM001 when there is no bootstrap server,
// none answers, or the answer holds no host.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "qvcrypt/qvcrypt_ordinals.h"

namespace qvcom {

inline constexpr char kHostListPath[] = "QuayView/QVHOSTS.TXT";

// One GET of the path on the server "host[:port]" with the proxy setting's clear form; the body,
// or nothing (the failure's text is not kept).
std::optional<std::string> HttpGetText(const std::string& server, const std::string& path,
                                       const std::string& proxy);

// The lines of the host list, empty ones included. `proxy` is the stored setting
// (proxy_password.h), cleared for each request with `rc4`.
std::vector<std::string> FetchHostList(const std::vector<std::string>& bootstrap,
                                       const std::string& proxy, QvCryptRc4CryptFn rc4);

}  // namespace qvcom
