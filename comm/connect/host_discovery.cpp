/*
 * Asks the bootstrap servers in turn for the host list, with HttpGetText reducing every failed
 * request to an empty optional so that the loop simply moves on.
 */
#include "comm/connect/host_discovery.h"

#include "comm/connect/http_com.h"
#include "comm/connect/proxy_password.h"
#include "comm/state/com_messages.h"
#include "comm/text/key_value_text.h"
#include "comm/transport/http_client.h"
#include "comm/transport/http_request_ex.h"
#include "framework/types/t_exception.h"

namespace qvcom {

std::optional<std::string> HttpGetText(const std::string& server, const std::string& path,
                                       const std::string& proxy) {
  HttpComResult outcome = HttpComExchange(kHttpGet, proxy, server, path, {});
  if (outcome.result != kHttpSucceeded) return std::nullopt;
  return std::move(outcome.text);
}

std::vector<std::string> FetchHostList(const std::vector<std::string>& bootstrap,
                                       const std::string& proxy, QvCryptRc4CryptFn rc4) {
  for (const std::string& server : bootstrap) {
    if (server.empty()) continue;
    const std::optional<std::string> list =
        HttpGetText(server, kHostListPath, ClearProxyForRequest(proxy, rc4));
    if (!list) continue;
    std::vector<std::string> hosts = SplitString(*list, "\r\n");
    for (const std::string& host : hosts) {
      // One non-empty line is enough to return the whole list, blank lines included;
      // ConnectFirstHost skips those.
      if (!host.empty()) return hosts;
    }
    // An answer without any host ends the search: later servers are not asked, and the throw below
    // reports it like a list nobody delivered.
    break;
  }
  throw TException(ComMessage(kHostUnreachableId));
}

}  // namespace qvcom
