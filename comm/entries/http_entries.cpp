// Entries of the HTTP transport: HttpRequest (19), HttpCom (20), RequestUrl (33). Each call makes
// its own HTTP client (the channel keeps one of its own, alive across its frames); a failure
// with a reply text is written to the communication log with the host as its subject.
#include <string>

#include "comm/connect/http_com.h"
#include "comm/entries/entries.h"
#include "comm/entries/entry_guard.h"
#include "comm/log/comm_log.h"
#include "comm/state/com_buffers.h"
#include "comm/state/com_messages.h"
#include "comm/transport/http_request_ex.h"
#include "comm/transport/transport_settings.h"
#include "qvcom/qvcom_ordinals.h"
#include "qvplatform/installation.h"

namespace qvcom::entries {
namespace {

// Passed to HttpRequestEx as its callback, which supplies the host and the text; the entry is
// filed below the install path as an error.
void LogFailure(const std::string& host, const std::string& text) {
  AppendCommLog(platform::InstallPath(), host, text, kCommLogError);
}

// Keeps an argument that was not given (null) apart from one given as empty text, so the layer
// below can treat the two differently.
std::optional<std::string> Optional(const char* text) {
  return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

// Runs the request; the reply (body, or failure text counting its zero byte) goes to the
// caller's pointers when given.
int32_t Request(const HttpArguments& arguments, char** reply, uint32_t* replyLength) {
  HttpClient client(BankRootsForHttps());
  std::string text;
  const int result = HttpRequestEx(client, arguments, &text, LogFailure);
  // Refused arguments leave the caller's pointers unwritten.
  if (result == kHttpInvalidArguments) return result;
  // A success hands out a buffer even for an empty body, with length 0. A failure does so only
  // when it has a text, so after a failure without one the caller's pointer keeps its old value.
  if (reply != nullptr && (result == kHttpSucceeded || !text.empty())) {
    *reply = NewComBuffer(text);
    // The body "ok" reports 2, but the failure text "refused" reports 8, its seven characters and
    // the zero byte. The length is written only together with a reply.
    if (replyLength != nullptr)
      *replyLength = static_cast<uint32_t>(text.size() + (result == kHttpSucceeded ? 0 : 1));
  }
  return result;
}

}  // namespace

int32_t HttpRequest(int32_t https, int32_t verb, const char* proxy, const char* host,
                    const char* port, const char* path, const char* data, int32_t length,
                    char** reply, uint32_t* replyLength) {
  // Checked before the guard, so a refusal neither makes nor locks a thread state. Proxy, port and
  // path may be null; the host may not.
  if (host == nullptr || length < 0 || (data == nullptr && length > 0))
    return kQvComHttpInvalidArguments;
  // An exception thrown inside, such as a failed allocation, comes back as kQvComHttpFailed
  // without a text.
  return RunValueExport<int32_t>(kQvComHttpFailed, [&](ThreadGlobalData&) {
    HttpArguments arguments;
    arguments.https = https != 0;
    arguments.verb = verb;
    arguments.proxy = Optional(proxy);
    arguments.host = host;
    arguments.port = Optional(port);
    arguments.path = Optional(path);
    // A view, not a copy: the caller's data must stay unchanged until Request returns. The length
    // decides its extent, so zero bytes inside the body are kept.
    arguments.body = std::string_view(data != nullptr ? data : "", length);
    arguments.timeoutMs = TimeoutSetting(kHttpRequestTimeoutSetting);
    return Request(arguments, reply, replyLength);
  });
}

int32_t HttpCom(int32_t verb, const char* proxy, const char* server, const char* path,
                const char* data, int32_t length, char** reply, uint32_t* replyLength,
                char* error) {
  return RunFlagExport(error, NullErrorBuffer::kUseFallback, [&](ThreadGlobalData&) -> bool {
    HttpComResult outcome;
    // Starting from the invalid-arguments result sends bad arguments down the same path as a
    // failed exchange, so they end in the same failure message and need no branch of their own.
    outcome.result = kHttpInvalidArguments;
    if (server != nullptr && length >= 0 && (data != nullptr || length == 0)) {
      outcome = HttpComExchange(verb, Optional(proxy), server, Optional(path),
                                std::string_view(data != nullptr ? data : "", length));
    }
    if (outcome.result == kHttpSucceeded) {
      // The exchange has already succeeded at this point, so this failure does not mean that the
      // host never received the request.
      if (reply == nullptr) throw TException(ComMessage(kHttpComNoReplyId));
      *reply = NewComBuffer(outcome.text);
      if (replyLength != nullptr) *replyLength = static_cast<uint32_t>(outcome.text.size());
      return true;
    }
    std::string message = ComMessage(kHttpComFailedId);
    // Only a caller that gave a reply pointer gets the detail. For a plain HTTP failure with the
    // text "refused", the part added is ":notHttps::refused", with two colons before the text.
    if (reply != nullptr && !outcome.text.empty())
      message += std::string(outcome.https ? ":isHttps:" : ":notHttps:") + ":" + outcome.text;
    throw TException(message);
  });
}

int32_t RequestUrl(const char* url, const char* proxy, char** reply) {
  if (url == nullptr) return kQvComHttpInvalidArguments;
  // The URL must parse before the guard is entered; one that does not gives the same code as a
  // null URL.
  const auto parsed = ParseRequestUrl(url);
  if (!parsed) return kQvComHttpInvalidArguments;
  return RunValueExport<int32_t>(kQvComHttpFailed, [&](ThreadGlobalData&) {
    HttpArguments arguments;
    arguments.https = parsed->https;
    arguments.verb = kHttpGet;
    // A null and an empty proxy both become "PROXYAUTO" here, whereas HttpRequest passes on null
    // as not given and empty text as it stands.
    arguments.proxy = proxy != nullptr && *proxy != '\0' ? proxy : "PROXYAUTO";
    arguments.host = parsed->host;
    // A port or path that the URL lacks stays unset, the same state as a null argument to
    // HttpRequest, and is not passed as an empty text.
    if (!parsed->port.empty()) arguments.port = parsed->port;
    if (!parsed->path.empty()) arguments.path = parsed->path;
    arguments.timeoutMs = TimeoutSetting(kRequestUrlTimeoutSetting);
    return Request(arguments, reply, nullptr);
  });
}

}  // namespace qvcom::entries
