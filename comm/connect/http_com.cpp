/*
 * Carries out one HTTP request from address to outcome, on a client made for this call, and
 * returns the result code, the text and the HTTPS flag together.
 */
#include "comm/connect/http_com.h"

#include "comm/log/comm_log.h"
#include "comm/transport/http_request_ex.h"
#include "comm/transport/transport_settings.h"
#include "qvplatform/installation.h"

namespace qvcom {

HttpComResult HttpComExchange(int verb, const std::optional<std::string>& proxy,
                              std::string_view server, const std::optional<std::string>& path,
                              std::string_view body) {
  HttpComResult outcome;
  // Preset for the early return on an address that cannot be split; otherwise HttpRequestEx's
  // result replaces it.
  outcome.result = kHttpInvalidArguments;
  const auto address = SplitServerAddress(server);
  if (!address) return outcome;
  // The whole port is compared, so "4430" means plain HTTP here, whereas ConnectHost's channel
  // takes it as HTTPS.
  outcome.https = address->port == "443";
  HttpArguments arguments;
  arguments.https = outcome.https;
  arguments.verb = verb;
  arguments.proxy = proxy;
  arguments.host = address->host;
  arguments.port = address->port;
  arguments.path = path;
  arguments.body = body;
  arguments.timeoutMs = TimeoutSetting(kHttpComTimeoutSetting);
  HttpClient client(BankRootsForHttps());
  outcome.result = HttpRequestEx(
      client, arguments, &outcome.text, [](const std::string& host, const std::string& text) {
        AppendCommLog(platform::InstallPath(), host, text, kCommLogError);
      });
  return outcome;
}

}  // namespace qvcom
