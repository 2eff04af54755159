// HttpClient: one HTTP or HTTPS request at a time on one libcurl handle that lives as long as the
// client, so that the connection to a host is kept alive and reused from call to call (a channel
// owns one client). Calls on one client are serialised by its mutex; clients share nothing.
//
// Every request:
// - carries one header, "Content-Type: application/x-www-form-urlencoded" (and no "Expect");
// - follows no redirect (a redirect is a failure with its status text) and caches nothing;
// - over HTTPS verifies the server's chain against the system's roots plus the bank's roots
//   given at construction, its host name and the certificates' dates;
// - takes the proxy setting of proxy_setting.h;
// - has one time-out value for the connection and for each wait on sent or received bytes (a
//   peer that stops answering ends the request after about that time, never a hang);
// - of Send, ends within about a second once the calling thread cancels its exchanges
//   (qvplatform/exchange_cancel.h), failed with libcurl's text for an aborted transfer;
// - reads at most kMaxHostLength reply bytes (Send), or streams the body in blocks with a size
//   limit of the caller's (Get).
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "comm/transport/bank_roots.h"
#include "comm/transport/http_stream.h"
#include "comm/transport/proxy_setting.h"

typedef void CURL;

namespace qvcom {

// Verb numbers of the transport's callers.
enum HttpVerb : int {
  kHttpPost = 0,
  kHttpGet = 1,
  kHttpHead = 2,
  kHttpPut = 3,
  kHttpLink = 4,
  kHttpDelete = 5,
  kHttpUnlink = 6
};

struct HttpRequestSpec {
  bool https = false;
  int verb = kHttpPost;
  ProxySetting proxy;
  std::string host;
  // The decimal port; an empty or non-numeric text means the scheme's default port.
  std::string port;
  // The path below the server's root, without its leading "/".
  std::string path;
  std::string_view body;
  int timeoutMs = 60000;
};

class HttpClient {
 public:
  // `bankRoots`: PEM certificates, or DER certificates one after another, trusted for HTTPS
  // beside the system's roots; may be empty.
  explicit HttpClient(std::string_view bankRoots = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // True only for status 200 with the whole body read: `reply` is the body. False: `reply` is
  // the failure text (a status text, "No enough memory." or the transport's error message of at
  // most 127 characters).
  bool Send(const HttpRequestSpec& request, std::string* reply);

  // The GET of the request's address with its body streamed into `sink` (http_stream.h); the
  // request's verb and body are not used.
  HttpStreamResult Get(const HttpRequestSpec& request, const HttpBodySink& sink,
                       const HttpStreamOptions& options = {});

 private:
  std::mutex mutex_;
  CURL* curl_;
  BankRoots roots_;
};

}  // namespace qvcom
