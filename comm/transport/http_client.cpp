#include "comm/transport/http_client.h"

#include <memory>

#include "comm/codec/host_limits.h"
#include "comm/transport/curl_request.h"
#include "comm/transport/http_status_text.h"
#include "qvplatform/exchange_cancel.h"

namespace qvcom {
namespace {

constexpr char kNoMemoryText[] = "No enough memory.";

const char* const kVerbNames[] = {"POST", "GET", "HEAD", "PUT", "LINK", "DELETE", "UNLINK"};

struct Transfer {
  explicit Transfer(int timeoutMs) : stall(timeoutMs) {}
  std::string body;
  bool tooLarge = false;
  StallWatch stall;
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

// Ends a transfer whose bytes have not moved for the time-out, or whose thread cancels its
// exchanges (qvplatform/exchange_cancel.h).
int WatchStall(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
  if (platform::ExchangeCancelled()) return 1;
  return static_cast<Transfer*>(user)->stall.Stalled(downloaded + uploaded) ? 1 : 0;
}

// Whether the transfer handed bytes of its request to the connection: the header (counted once
// it has gone) or any of the body.
bool RequestWentOut(CURL* curl) {
  long header_bytes = 0;
  curl_off_t body_bytes = 0;
  curl_easy_getinfo(curl, CURLINFO_REQUEST_SIZE, &header_bytes);
  curl_easy_getinfo(curl, CURLINFO_SIZE_UPLOAD_T, &body_bytes);
  return header_bytes > 0 || body_bytes > 0;
}

struct SlistFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

HttpClient::HttpClient(std::string_view bankRoots) : curl_(curl_easy_init()), roots_(bankRoots) {}

HttpClient::~HttpClient() {
  if (curl_ != nullptr) curl_easy_cleanup(curl_);
}

bool HttpClient::Send(const HttpRequestSpec& request, std::string* reply) {
  std::lock_guard lock(mutex_);
  if (curl_ == nullptr) {
    *reply = "the HTTP client cannot be made";
    return false;
  }
  // Reset clears the options of the previous request and keeps its open connections.
  curl_easy_reset(curl_);
  Transfer transfer(request.timeoutMs);
  char errorText[CURL_ERROR_SIZE] = "";
  std::unique_ptr<curl_slist, SlistFree> headers(
      curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded"));
  headers.reset(curl_slist_append(headers.release(), "Expect:"));
  const std::string url = RequestUrl(request);

  CURL* c = curl_;
  SetSharedOptions(c, request, url, roots_, errorText);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, WatchStall);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);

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
  // A caller whose exchange was cancelled tells by this whether the bank may have the request.
  if (RequestWentOut(c)) platform::NoteRequestSent();
  // The handle keeps pointers to this call's header list and error buffer: drop them.
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
  if (transfer.tooLarge) {
    *reply = kNoMemoryText;
    return false;
  }
  if (result != CURLE_OK) {
    *reply = TransferFailureText(result, transfer.stall.stalled(), errorText);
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
