/*
 * Sends a form body by POST and turns the transport's result into either the reply or one wrapped
 * failure text. PostToServer splits the host text into a target and passes it to HttpPost, which
 * fills the request, runs it on a client of its own and, on failure, has the transport's text
 * sorted into a step name before wrapping it.
 */
#include "updater/http_post.h"

#include <charconv>

#include "comm/transport/http_client.h"
#include "comm/transport/http_request_ex.h"
#include "comm/transport/http_status_text.h"
#include "comm/transport/transport_settings.h"
#include "qvplatform/literal_text.h"

namespace updater {
namespace {

constexpr size_t kMaxHost = 127;
constexpr size_t kMaxPortText = 5;  // any 16-bit port
constexpr size_t kMaxErrorText = 255;
constexpr char kNoMemoryText[] = "No enough memory.";

// Whether the transport's failure text is the text of an HTTP status.
bool IsStatusText(const std::string& text) {
  // The leading number is parsed and the status text rebuilt from it; the two must agree in full,
  // so a message that merely starts with digits does not pass for a status.
  long status = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), status);
  return error == std::errc() && end != text.data() && qvcom::HttpStatusText(status) == text;
}

// The step of the Windows exchange that a failure of the transport stands for.
std::string FailedStep(const std::string& text) {
  if (text == kNoMemoryText) return text;
  // Tested before the search for words, so that a word inside a status text cannot turn it into a
  // connection failure. The search leaves out the first letter of "connect" to match it in either
  // case.
  if (IsStatusText(text)) return "dwStatusCode";
  if (text.find("onnect") != std::string::npos || text.find("resolve") != std::string::npos)
    return "InternetConnect";
  return "HttpSendRequest";
}

std::string Wrapped(bool https, const std::string& step) {
  std::string text = "QVCM159 " + platform::Cp936(u8"通讯故障(#12)");
  text += https ? ":isHttps:" : ":notHttps:";
  // Both pieces bring a colon, giving for example ":isHttps::dwStatusCode".
  text += ":" + step;
  if (text.size() > kMaxErrorText) text.resize(kMaxErrorText);
  return text;
}

}  // namespace

std::optional<PostTarget> SplitHostText(std::string_view hostText) {
  PostTarget target;
  const size_t colon = hostText.find(':');
  target.host = std::string(hostText.substr(0, colon));
  if (target.host.size() > kMaxHost) target.host.resize(kMaxHost);
  target.port = colon == std::string_view::npos ? "443" : std::string(hostText.substr(colon + 1));
  unsigned port = 0;
  const auto [end, error] =
      std::from_chars(target.port.data(), target.port.data() + target.port.size(), port);
  // from_chars stops at the first non-digit, so the end test is what refuses "80a"; "host:" fails
  // for want of a digit and "host:70000" for its size.
  if (target.port.size() > kMaxPortText || error != std::errc() ||
      end != target.port.data() + target.port.size() || port > 0xFFFF) {
    return std::nullopt;
  }
  target.https = target.port == "443";
  return target;
}

bool HttpPost(std::string_view proxy, const PostTarget& target, std::string_view path,
              std::string_view body, std::string* reply, std::string* error) {
  if (reply == nullptr) {
    if (error != nullptr) *error = "QVCM160 " + platform::Cp936(u8"通讯故障(#13)");
    return false;
  }
  qvcom::HttpClient client(qvcom::BankRootsForHttps());
  qvcom::HttpArguments request;
  request.https = target.https;
  request.verb = qvcom::kHttpPost;
  request.proxy = std::string(proxy);
  request.host = target.host;
  request.port = target.port;
  request.path = std::string(path);
  request.body = body;
  request.timeoutMs = qvcom::TimeoutSetting(kUpdaterHttpTimeoutSetting);
  // Holds the reply on success and the transport's failure text otherwise, which is why the
  // caller's *reply is written on success alone.
  std::string answer;
  std::string failure;
  switch (qvcom::HttpRequestEx(client, request, &answer)) {
    case qvcom::kHttpSucceeded:
      *reply = std::move(answer);
      return true;
    case qvcom::kHttpInvalidArguments:
      failure = "InternetConnect";  // a host, path or proxy that would change the address
      break;
    default:
      failure = FailedStep(answer);
  }
  if (error != nullptr) *error = Wrapped(target.https, failure);
  return false;
}

bool PostToServer(std::string_view hostText, std::string_view path, std::string_view proxy,
                  std::string_view body, std::string* reply, std::string* error) {
  const std::optional<PostTarget> target = SplitHostText(hostText);
  if (!target) {
    if (error != nullptr) *error = Wrapped(false, "InternetConnect");
    return false;
  }
  return HttpPost(proxy, *target, path, body, reply, error);
}

}  // namespace updater
