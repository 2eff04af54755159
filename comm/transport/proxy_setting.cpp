#include "comm/transport/proxy_setting.h"

#include <vector>

namespace qvcom {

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
  fields.resize(3);
  if (fields[0].size() > kMaxProxyServerLength || fields[1].size() > kMaxProxyCredentialLength ||
      fields[2].size() > kMaxProxyCredentialLength)
    return std::nullopt;
  setting.server = fields[0];
  setting.user = fields[1];
  setting.password = fields[2];
  return setting;
}

}  // namespace qvcom
