#include "comm/transport/http_client.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <chrono>
#include <memory>

#include "comm/codec/host_limits.h"
#include "comm/transport/http_status_text.h"

namespace qvcom {

struct HttpClient::Roots {
  std::vector<X509*> certificates;
  ~Roots() {
    for (X509* cert : certificates) X509_free(cert);
  }
};

namespace {

constexpr size_t kMaxErrorText = 127;
constexpr char kNoMemoryText[] = "No enough memory.";
constexpr char kTimedOutText[] = "The operation timed out";

const char* const kVerbNames[] = {"POST", "GET", "HEAD", "PUT", "LINK", "DELETE", "UNLINK"};

void ParseRoots(std::string_view bytes, std::vector<X509*>* out) {
  if (bytes.empty()) return;
  BIO* bio = BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size()));
  while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) out->push_back(cert);
  BIO_free(bio);
  if (out->empty()) {
    const auto* cursor = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = cursor + bytes.size();
    while (cursor < end) {
      X509* cert = d2i_X509(nullptr, &cursor, end - cursor);
      if (cert == nullptr) break;
      out->push_back(cert);
    }
  }
  ERR_clear_error();
}

// Adds the bank's roots to the store of the TLS context that libcurl made for a connection.
CURLcode AddRoots(CURL*, void* sslContext, void* roots) {
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
  for (X509* cert : static_cast<HttpClient::Roots*>(roots)->certificates)
    X509_STORE_add_cert(store, cert);
  ERR_clear_error();
  return CURLE_OK;
}

struct Transfer {
  std::string body;
  bool tooLarge = false;
  int timeoutMs = 0;
  curl_off_t lastBytes = -1;
  std::chrono::steady_clock::time_point lastMove = std::chrono::steady_clock::now();
  bool stalled = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t length = size * count;
  if (transfer->body.size() + length > kMaxHostLength) {
    transfer->tooLarge = true;
    return 0;
  }
  transfer->body.append(data, length);
  return length;
}

// Ends a transfer whose bytes have not moved for the time-out.
int WatchStall(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
  auto* transfer = static_cast<Transfer*>(user);
  const auto now = std::chrono::steady_clock::now();
  if (downloaded + uploaded != transfer->lastBytes) {
    transfer->lastBytes = downloaded + uploaded;
    transfer->lastMove = now;
    return 0;
  }
  if (now - transfer->lastMove >= std::chrono::milliseconds(transfer->timeoutMs)) {
    transfer->stalled = true;
    return 1;
  }
  return 0;
}

long PortNumber(const std::string& text) {
  long value = 0;
  for (const char ch : text) {
    if (ch < '0' || ch > '9' || value > 65535) return 0;
    value = value * 10 + (ch - '0');
  }
  return value > 65535 ? 0 : value;
}

std::string Url(const HttpRequestSpec& request) {
  std::string url = request.https ? "https://" : "http://";
  url += request.host;
  if (const long port = PortNumber(request.port); port != 0) url += ":" + std::to_string(port);
  url += "/";
  url += request.path;
  return url;
}

struct SlistFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

HttpClient::HttpClient(std::string_view bankRoots) : curl_(curl_easy_init()), roots_(new Roots) {
  ParseRoots(bankRoots, &roots_->certificates);
}

HttpClient::~HttpClient() {
  if (curl_ != nullptr) curl_easy_cleanup(curl_);
  delete roots_;
}

bool HttpClient::Send(const HttpRequestSpec& request, std::string* reply) {
  std::lock_guard lock(mutex_);
  if (curl_ == nullptr) {
    *reply = "the HTTP client cannot be made";
    return false;
  }
  // Reset clears the options of the previous request and keeps its open connections.
  curl_easy_reset(curl_);
  Transfer transfer;
  transfer.timeoutMs = request.timeoutMs;
  char errorText[CURL_ERROR_SIZE] = "";
  std::unique_ptr<curl_slist, SlistFree> headers(
      curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded"));
  headers.reset(curl_slist_append(headers.release(), "Expect:"));
  const std::string url = Url(request);

  CURL* c = curl_;
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, WatchStall);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeoutMs));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, AddRoots);
  curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, roots_);

  switch (request.proxy.access) {
    case ProxySetting::Access::kSystem:
      break;  // libcurl reads the proxy environment variables
    case ProxySetting::Access::kDirect:
      curl_easy_setopt(c, CURLOPT_PROXY, "");
      break;
    case ProxySetting::Access::kNamed:
      curl_easy_setopt(c, CURLOPT_PROXY, request.proxy.server.c_str());
      if (!request.proxy.user.empty())
        curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, request.proxy.user.c_str());
      if (!request.proxy.password.empty())
        curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, request.proxy.password.c_str());
      break;
  }

  const int verb = request.verb >= kHttpPost && request.verb <= kHttpUnlink ? request.verb : 0;
  if (verb == kHttpGet) {
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  } else if (verb == kHttpHead) {
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  } else {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
    if (verb != kHttpPost) curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, kVerbNames[verb]);
  }

  const CURLcode result = curl_easy_perform(c);
  // The handle keeps pointers to this call's header list and error buffer: drop them.
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
  if (transfer.tooLarge) {
    *reply = kNoMemoryText;
    return false;
  }
  if (result != CURLE_OK) {
    std::string text = transfer.stalled || result == CURLE_OPERATION_TIMEDOUT
                           ? std::string(kTimedOutText)
                       : errorText[0] != '\0' ? std::string(errorText)
                                              : std::string(curl_easy_strerror(result));
    if (text.size() > kMaxErrorText) text.resize(kMaxErrorText);
    *reply = std::move(text);
    return false;
  }
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (status != 200) {
    *reply = HttpStatusText(status);
    return false;
  }
  *reply = std::move(transfer.body);
  return true;
}

}  // namespace qvcom
