// The proxy setting text of a request (its clear form):
//   absent, empty or "PROXYAUTO"  the system's settings (for this client: the proxy environment
//                                 variables that libcurl reads)
//   "NONEPROXY"                   direct, no proxy
//   anything else                 a named proxy: fields cut at every ";": server (host ":" port,
//                                 at most 127 characters), user name, password (each at most 255
//                                 characters); further fields are ignored; an empty user name or
//                                 password is not set.
// Fields beyond the promised maxima are refused, not cut.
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

// Nothing when a field is longer than its maximum.
std::optional<ProxySetting> ParseProxySetting(std::string_view text);

}  // namespace qvcom
