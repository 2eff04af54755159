/*
 * Runs a GET whose body goes to a caller's sink block by block, and a download to a file built on
 * it. Get puts a Stream on its stack and lends it to libcurl, whose write callback (TakeBlock) and
 * progress callback (Tick) update it during the transfer. When one of them refuses to go on, it
 * usually records why in the Stream's stop and makes libcurl abort. Get then judges in order: a
 * recorded stop, libcurl's own error, and last the reply's status and length.
 */
#include "comm/transport/http_stream.h"

#include <optional>

#include "comm/transport/curl_request.h"
#include "comm/transport/http_client.h"
#include "comm/transport/http_status_text.h"

namespace qvcom {
namespace {

constexpr int kPrivateFileMode = 0600;

// The texts of the outcomes that end a transfer on our side.
struct OutcomeText {
  HttpStreamOutcome outcome;
  const char* text;
};
constexpr OutcomeText kOutcomeTexts[] = {
    {HttpStreamOutcome::kNoClient, "the HTTP client cannot be made"},
    {HttpStreamOutcome::kNoLength, "the reply announces no length"},
    {HttpStreamOutcome::kTooLarge, "the reply is longer than allowed"},
    {HttpStreamOutcome::kWrongLength, "the reply's length differs from the announced one"},
    {HttpStreamOutcome::kSinkFailed, "the reply's body cannot be stored"},
    {HttpStreamOutcome::kStopped, "the transfer was stopped"},
    {HttpStreamOutcome::kNoFile, "the output file cannot be made"},
};

// Outcomes without a row give an empty text: kDone needs none, and Get takes the words for
// kBadStatus and for transport failures from elsewhere.
std::string OutcomeTextOf(HttpStreamOutcome outcome) {
  for (const OutcomeText& row : kOutcomeTexts) {
    if (row.outcome == outcome) return row.text;
  }
  return {};
}

// Holds references to the sink and options, so both must outlive the transfer; Get's caller keeps
// them alive for the call.
struct Stream {
  Stream(CURL* handle, const HttpBodySink& bodySink, const HttpStreamOptions& streamOptions,
         int timeoutMs)
      : curl(handle), sink(bodySink), options(streamOptions), stall(timeoutMs) {}
  CURL* curl;
  const HttpBodySink& sink;
  const HttpStreamOptions& options;
  StallWatch stall;
  bool checked = false;  // the status and length have been read
  // Empty while nothing on our side has ended the transfer. Once set, it outranks libcurl's result
  // code, which would only report a failed write or an aborted callback.
  std::optional<HttpStreamOutcome> stop;
  HttpStreamResult result;
};

// Reads the reply's status and Content-Length; the outcome that refuses the reply, if any.
std::optional<HttpStreamOutcome> CheckReply(Stream& s) {
  s.checked = true;
  curl_off_t length = -1;
  curl_easy_getinfo(s.curl, CURLINFO_RESPONSE_CODE, &s.result.status);
  curl_easy_getinfo(s.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  s.result.announced = length >= 0 ? static_cast<int64_t>(length) : -1;
  if (s.result.status != 200) return HttpStreamOutcome::kBadStatus;
  if (s.result.announced < 0 && s.options.requireLength) return HttpStreamOutcome::kNoLength;
  // An unannounced length is -1 and passes here; TakeBlock then enforces the limit on the bytes
  // that arrive.
  if (s.options.maxBytes >= 0 && s.result.announced > s.options.maxBytes)
    return HttpStreamOutcome::kTooLarge;
  return std::nullopt;
}

// Returning fewer bytes than were given makes libcurl end the transfer with a write error, so each
// refusal returns 0.
size_t TakeBlock(char* data, size_t size, size_t count, void* user) {
  auto& s = *static_cast<Stream*>(user);
  const size_t length = size * count;
  if (!s.checked) s.stop = CheckReply(s);
  if (s.stop) return 0;
  // Counts the block before it is passed on. With a limit of 100, 90 bytes received and a block of
  // 20, the total of 110 refuses the whole block, and received stays 90.
  const int64_t total = s.result.received + static_cast<int64_t>(length);
  if (s.result.announced >= 0 && total > s.result.announced) {
    s.stop = HttpStreamOutcome::kWrongLength;
  } else if (s.options.maxBytes >= 0 && total > s.options.maxBytes) {
    s.stop = HttpStreamOutcome::kTooLarge;
  } else if (!s.sink(std::string_view(data, length))) {
    s.stop = HttpStreamOutcome::kSinkFailed;
  }
  if (s.stop) return 0;
  s.result.received = total;
  if (s.options.progress && !s.options.progress(total, s.result.announced)) {
    s.stop = HttpStreamOutcome::kStopped;
    return 0;
  }
  return length;
}

// libcurl's progress tick: the stall watch, and the caller's progress while bytes are awaited.
int Tick(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t) {
  auto& s = *static_cast<Stream*>(user);
  // A stall leaves stop empty; Get recognises it by the watch's own flag.
  if (s.stall.Stalled(downloaded)) return 1;
  // Progress is held back until the reply has been checked, since the announced length is not
  // known before.
  if (s.checked && !s.stop && s.options.progress &&
      !s.options.progress(s.result.received, s.result.announced)) {
    s.stop = HttpStreamOutcome::kStopped;
    return 1;
  }
  return 0;
}

HttpStreamOutcome TransportOutcome(CURLcode result, bool stalled) {
  // Tested first because a stall ends the transfer through Tick, so libcurl reports an aborted
  // callback and not a time-out.
  if (stalled || result == CURLE_OPERATION_TIMEDOUT) return HttpStreamOutcome::kTimedOut;
  switch (result) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_URL_MALFORMAT:
      return HttpStreamOutcome::kNoConnection;
    case CURLE_PARTIAL_FILE:  // the peer closed before the announced length
      return HttpStreamOutcome::kWrongLength;
    default:
      return HttpStreamOutcome::kFailed;
  }
}

}  // namespace

HttpStreamResult HttpClient::Get(const HttpRequestSpec& request, const HttpBodySink& sink,
                                 const HttpStreamOptions& options) {
  // Held for the whole transfer, callbacks included: a sink or progress function must not call
  // this same client, as the mutex is not recursive.
  std::lock_guard lock(mutex_);
  if (curl_ == nullptr) {
    HttpStreamResult result;
    result.outcome = HttpStreamOutcome::kNoClient;
    result.text = OutcomeTextOf(result.outcome);
    return result;
  }
  curl_easy_reset(curl_);
  Stream s(curl_, sink, options, request.timeoutMs);
  char errorText[CURL_ERROR_SIZE] = "";
  const std::string url = RequestUrl(request);
  CURL* c = curl_;
  SetSharedOptions(c, request, url, roots_, errorText);
  curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, TakeBlock);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &s);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Tick);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &s);

  const CURLcode code = curl_easy_perform(c);
  // The handle outlives this call but the buffer does not, so its pointer is dropped.
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
  HttpStreamResult& result = s.result;
  if (!s.stop && code != CURLE_OK) {
    // The transfer may have failed before any body block came, when CheckReply has not read the
    // status yet.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
    result.outcome = TransportOutcome(code, s.stall.stalled());
    result.text = TransferFailureText(code, s.stall.stalled(), errorText);
    return result;
  }
  // A reply without body bytes never reached the write callback: judge it here.
  if (!s.stop && !s.checked) s.stop = CheckReply(s);
  if (!s.stop && result.announced >= 0 && result.received != result.announced)
    s.stop = HttpStreamOutcome::kWrongLength;
  result.outcome = s.stop.value_or(HttpStreamOutcome::kDone);
  if (result.outcome == HttpStreamOutcome::kBadStatus) {
    result.text = HttpStatusText(result.status);
  } else {
    result.text = OutcomeTextOf(result.outcome);
  }
  return result;
}

HttpStreamResult DownloadToFile(HttpClient& client, const HttpRequestSpec& request,
                                platform::FileSystem& fs, const std::string& path,
                                const HttpStreamOptions& options) {
  // Empties an existing file too; otherwise the appended blocks would follow its old content.
  if (!fs.WriteFile(path, "", kPrivateFileMode).ok()) {
    HttpStreamResult result;
    result.outcome = HttpStreamOutcome::kNoFile;
    result.text = OutcomeTextOf(result.outcome);
    return result;
  }
  const auto append = [&](std::string_view block) { return fs.AppendFile(path, block).ok(); };
  return client.Get(request, append, options);
}

}  // namespace qvcom
