// What every request of HttpClient sets on its libcurl handle, shared by the whole-reply request
// (Send) and the streamed GET: the address, the protocols, no signals, the error buffer, the
// connection time-out, the TLS checks with the bank's roots and the proxy. Also the watch that
// ends a transfer whose bytes stop moving, and the failure text of a failed transfer. Internal to
// the transport.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <string>

#include "comm/transport/bank_roots.h"
#include "comm/transport/http_client.h"

namespace qvcom {

// "http[s]://host[:port]/path"; a port text that is no number up to 65535 means the scheme's
// default port.
std::string RequestUrl(const HttpRequestSpec& request);

// Sets the shared options; `url` and `errorText` (CURL_ERROR_SIZE bytes) must live until the
// transfer ends, `roots` as long as the handle.
void SetSharedOptions(CURL* curl, const HttpRequestSpec& request, const std::string& url,
                      const BankRoots& roots, char* errorText);

// Ends a transfer whose bytes have not moved for the time-out (a peer that stops answering).
class StallWatch {
 public:
  explicit StallWatch(int timeoutMs) : timeoutMs_(timeoutMs) {}
  // Given the bytes moved so far; true once they have not moved for the time-out.
  bool Stalled(curl_off_t moved);
  bool stalled() const { return stalled_; }

 private:
  int timeoutMs_;
  curl_off_t lastBytes_ = -1;
  std::chrono::steady_clock::time_point lastMove_ = std::chrono::steady_clock::now();
  bool stalled_ = false;
};

// The failure text of a transfer that ended with `result`: "The operation timed out" for a stall
// or a time-out, else libcurl's message; at most 127 characters.
std::string TransferFailureText(CURLcode result, bool stalled, const char* errorText);

}  // namespace qvcom
