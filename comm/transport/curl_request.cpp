/*
 * Turns a request description into a URL and libcurl options, and the outcome of a transfer into a
 * short failure text. SetSharedOptions applies the URL that the caller built, the checks of the
 * server's certificate, the bank's roots and the proxy. The roots join through a callback that
 * libcurl runs for each new TLS context.
 */
#include "comm/transport/curl_request.h"

namespace qvcom {
namespace {

constexpr size_t kMaxErrorText = 127;
constexpr char kTimedOutText[] = "The operation timed out";

// Returns 0 for an empty text, a non-digit or a number above 65535. Testing value before each
// multiplication keeps it from overflowing, however long the text is.
long PortNumber(const std::string& text) {
  long value = 0;
  for (const char ch : text) {
    if (ch < '0' || ch > '9' || value > 65535) return 0;
    value = value * 10 + (ch - '0');
  }
  return value > 65535 ? 0 : value;
}

// libcurl's callback for a new TLS context: the bank's roots join its store.
CURLcode AddBankRoots(CURL*, void* sslContext, void* roots) {
  static_cast<const BankRoots*>(roots)->AddTo(sslContext);
  return CURLE_OK;
}

void SetProxy(CURL* c, const ProxySetting& proxy) {
  switch (proxy.access) {
    case ProxySetting::Access::kSystem:
      break;  // libcurl reads the proxy environment variables
    case ProxySetting::Access::kDirect:
      // An empty proxy string makes libcurl ignore the proxy environment variables too; leaving
      // the option unset would not.
      curl_easy_setopt(c, CURLOPT_PROXY, "");
      break;
    case ProxySetting::Access::kNamed:
      curl_easy_setopt(c, CURLOPT_PROXY, proxy.server.c_str());
      if (!proxy.user.empty()) curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, proxy.user.c_str());
      if (!proxy.password.empty())
        curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, proxy.password.c_str());
      break;
  }
}

}  // namespace

// A port of 0 is left out, so the scheme's default applies. The slash is added here, so path
// should come without a leading one.
std::string RequestUrl(const HttpRequestSpec& request) {
  std::string url = request.https ? "https://" : "http://";
  url += request.host;
  if (const long port = PortNumber(request.port); port != 0) url += ":" + std::to_string(port);
  url += "/";
  url += request.path;
  return url;
}

// libcurl keeps the pointers to errorText and roots, so both must outlive the handle's transfers;
// errorText needs CURL_ERROR_SIZE bytes.
void SetSharedOptions(CURL* c, const HttpRequestSpec& request, const std::string& url,
                      const BankRoots& roots, char* errorText) {
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  // This limits the connecting phase only, not the transfer after it.
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeoutMs));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, AddBankRoots);
  curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, const_cast<BankRoots*>(&roots));
  SetProxy(c, request.proxy);
}

// Any change in the byte count restarts the wait. With a timeout of 30000, a count that stays at
// 4096 reports a stall at the first call 30 seconds or more after the last change.
bool StallWatch::Stalled(curl_off_t moved) {
  const auto now = std::chrono::steady_clock::now();
  if (moved != lastBytes_) {
    lastBytes_ = moved;
    lastMove_ = now;
    return false;
  }
  if (now - lastMove_ >= std::chrono::milliseconds(timeoutMs_)) stalled_ = true;
  return stalled_;
}

// A stall is reported as a timeout whatever the result code says. Otherwise libcurl's detailed
// text is preferred, and its general one serves when the buffer is empty.
std::string TransferFailureText(CURLcode result, bool stalled, const char* errorText) {
  std::string text = stalled || result == CURLE_OPERATION_TIMEDOUT ? std::string(kTimedOutText)
                     : errorText[0] != '\0'                        ? std::string(errorText)
                                            : std::string(curl_easy_strerror(result));
  if (text.size() > kMaxErrorText) text.resize(kMaxErrorText);
  return text;
}

}  // namespace qvcom
