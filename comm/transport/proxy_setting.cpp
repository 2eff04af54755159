/*
 * Turns a request's proxy text into a ProxySetting, or into nothing when a named proxy is
 * unusable. ParseProxySetting settles the two reserved words first, then cuts up to three fields,
 * and leaves the port check to BadProxyPort, which finds the server in the whole text by itself.
 */
#include "comm/transport/proxy_setting.h"

#include <vector>

namespace qvcom {
namespace {

constexpr unsigned kLargestPort = 65535;

bool IsPortNumber(std::string_view port) {
  // Five digits give at most 99999, so value cannot overflow below.
  if (port.empty() || port.size() > 5) return false;
  unsigned value = 0;
  for (const char ch : port) {
    if (ch < '0' || ch > '9') return false;
    value = value * 10 + static_cast<unsigned>(ch - '0');
  }
  return value >= 1 && value <= kLargestPort;
}

}  // namespace

std::optional<std::string> BadProxyPort(std::string_view text) {
  if (text.empty() || text == "PROXYAUTO" || text == "NONEPROXY") return std::nullopt;
  const std::string_view server = text.substr(0, text.find(';'));
  // For "[::1]:8080" the search starts at the "]" and finds the port "8080"; starting at 0 would
  // stop at a colon inside the address.
  const size_t host_end = server.starts_with('[') ? server.find(']') : 0;
  const size_t colon = server.find(':', host_end == std::string_view::npos ? 0 : host_end);
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view port = server.substr(colon + 1);
  if (IsPortNumber(port)) return std::nullopt;
  // For "host:" this is an empty text, yet the optional is set, so the parser still refuses the
  // server.
  return std::string(port);
}

std::optional<ProxySetting> ParseProxySetting(std::string_view text) {
  ProxySetting setting;
  if (text.empty() || text == "PROXYAUTO") return setting;
  if (text == "NONEPROXY") {
    setting.access = ProxySetting::Access::kDirect;
    return setting;
  }
  setting.access = ProxySetting::Access::kNamed;
  std::vector<std::string_view> fields;
  for (size_t start = 0;;) {
    const size_t end = text.find(';', start);
    fields.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos || fields.size() == 3) break;
    start = end + 1;
  }
  // Missing fields become empty views, so "host:80" passes the checks below without user or
  // password.
  fields.resize(3);
  if (fields[0].size() > kMaxProxyServerLength || fields[1].size() > kMaxProxyCredentialLength ||
      fields[2].size() > kMaxProxyCredentialLength || BadProxyPort(text))
    return std::nullopt;
  setting.server = fields[0];
  setting.user = fields[1];
  setting.password = fields[2];
  return setting;
}

}  // namespace qvcom
