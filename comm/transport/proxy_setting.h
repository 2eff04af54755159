// The proxy setting text of a request (its clear form):
//   absent, empty or "PROXYAUTO"  the system's settings (for this client: the proxy environment
//                                 variables that libcurl reads)
//   "NONEPROXY"                   direct, no proxy
//   anything else                 a named proxy: fields cut at every ";": server (host ":" port,
//                                 at most 127 characters), user name, password (each at most 255
//                                 characters); further fields are ignored; an empty user name or
//                                 password is not set.
// Fields beyond the promised maxima are refused, not cut, and so is a server whose port is not a
// port number (the communication settings dialog only warns of one on leaving the field).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qvcom {

struct ProxySetting {
  enum class Access { kSystem, kDirect, kNamed };
  Access access = Access::kSystem;
  std::string server;
  std::string user;
  std::string password;
};

inline constexpr size_t kMaxProxyServerLength = 127;
inline constexpr size_t kMaxProxyCredentialLength = 255;

// Nothing when a field is longer than its maximum or the server's port is bad (BadProxyPort).
std::optional<ProxySetting> ParseProxySetting(std::string_view text);

// The port text of a named proxy's server when it is not a port number (decimal digits, 1 to
// 65535): the text after the server's first ":" ("[v6 address]:port" after the "]"). Nothing for
// a good port, a server without a port (the library's default), or a setting that names no proxy.
std::optional<std::string> BadProxyPort(std::string_view text);

}  // namespace qvcom
