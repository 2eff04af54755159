// The POSTs of QVAs to the bank's server: a form-urlencoded body, the whole reply back. They run
// on QVCom's transport (libcurl), which over HTTPS checks the server's certificate chain against
// the system's roots and the bank's configured roots (setting BankRootCertificates), its host
// name and its dates. Each request has a time-out (setting UpdaterHttpTimeoutMs, 5000 ms) for
// connecting and for every wait on the peer.
//
// A failure is a false result with a text naming the step that failed, wrapped as
// "QVCM159 <text of QVCM159>" + ":isHttps:" or ":notHttps:" + ":" + step. The steps are
// "InternetOpen" (no client), "InternetConnect" (no connection), "HttpSendRequest" (the exchange
// failed, certificate refusals included), "dwStatusCode" (a status other than 200) and
// "No enough memory." (a reply beyond the transport's limit).
//
// Threads: every call makes its own client; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace updater {

inline constexpr char kUpdaterHttpTimeoutSetting[] = "UpdaterHttpTimeoutMs";

// Where a POST goes.
struct PostTarget {
  bool https = true;
  std::string host;
  std::string port;  // decimal
};

// A host text "host[:port]": the host (cut to 127 characters) and the port text ("443" when
// absent). The port "443" selects HTTPS, any other plain HTTP. Nothing when the port text is no
// 16-bit number of at most five digits.
std::optional<PostTarget> SplitHostText(std::string_view hostText);

// The POST of body to path (without its leading "/") on the target. proxy: the proxy setting
// text (empty, "PROXYAUTO", "NONEPROXY" or "server;user;password"). True with the reply; false
// with the wrapped failure text in *error (at most 255 bytes).
bool HttpPost(std::string_view proxy, const PostTarget& target, std::string_view path,
              std::string_view body, std::string* reply, std::string* error);

// HttpPost to the target of a host text; an unusable host text fails as "InternetConnect".
bool PostToServer(std::string_view hostText, std::string_view path, std::string_view proxy,
                  std::string_view body, std::string* reply, std::string* error);

}  // namespace updater
