#include "manager/monitoring/probes/download_speed.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "comm/transport/http_client.h"
#include "comm/transport/http_request_ex.h"
#include "comm/transport/transport_settings.h"
#include "framework/types/qv_string.h"
#include "qvplatform/settings.h"

namespace {

constexpr char kUnknownRate[] = "Unknow";
constexpr char kProbeTimeSetting[] = "DownloadSpeedProbeMs";
constexpr int64_t kDefaultProbeMs = 6000;
// Connecting and each wait on the server may last the probe's time and this much more.
constexpr int64_t kWaitBeyondProbeMs = 1000;
constexpr int64_t kLongestWaitMs = 24 * 3600 * 1000;

using Clock = std::chrono::steady_clock;

// The count of one measurement, made when the request goes out. The rate's clock runs from then
// to the last block; the read ends once it has lasted the time limit from its first block (the
// status is known to be 200 then).
class Probe {
 public:
  explicit Probe(int64_t limitMs) : limitMs_(limitMs) {}

  // Told the bytes received so far; false once the time limit is reached.
  bool Count(int64_t received) {
    if (received <= 0) return true;
    const Clock::time_point now = Clock::now();
    if (!reading_) {
      reading_ = true;
      firstBlock_ = now;
    }
    bytes_ = static_cast<uint64_t>(received);
    elapsedMs_ = std::chrono::duration<double, std::milli>(now - requested_).count();
    return now - firstBlock_ < std::chrono::milliseconds(limitMs_);
  }

  std::string Rate() const { return FormatDownloadRate(bytes_, elapsedMs_); }

 private:
  int64_t limitMs_;
  Clock::time_point requested_ = Clock::now();
  bool reading_ = false;
  Clock::time_point firstBlock_{};
  uint64_t bytes_ = 0;
  double elapsedMs_ = 0;
};

}  // namespace

bool IsHttpStatusOk(long statusCode) { return statusCode == 200; }

std::string FormatDownloadRate(uint64_t bytes, double elapsedMs) {
  const double rate = elapsedMs > 0 ? static_cast<double>(bytes) / elapsedMs * 1.024 : 0.0;
  std::string text = QVString::FromDouble(rate, 2);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text + "KB/S";
}

std::string MeasureDownloadSpeed(const std::string& url) {
  const std::optional<qvcom::ParsedUrl> parsed = qvcom::ParseRequestUrl(url);
  if (!parsed) return kUnknownRate;
  int64_t limitMs = kDefaultProbeMs;
  if (!platform::ReadSettingInt(kProbeTimeSetting, &limitMs) || limitMs < 0) {
    limitMs = kDefaultProbeMs;
  }
  limitMs = std::min(limitMs, kLongestWaitMs);

  qvcom::HttpRequestSpec request;
  request.https = parsed->https;
  request.host = parsed->host;
  request.port = parsed->port;
  request.path = parsed->path;
  request.timeoutMs = static_cast<int>(limitMs + kWaitBeyondProbeMs);
  Probe probe(limitMs);
  qvcom::HttpStreamOptions options;
  options.maxBytes = -1;  // the bytes are counted, not kept
  options.progress = [&probe](int64_t received, int64_t) { return probe.Count(received); };

  qvcom::HttpClient client(qvcom::BankRootsForHttps());
  const qvcom::HttpStreamResult result = client.Get(
      request, [](std::string_view) { return true; }, options);
  switch (result.outcome) {
    case qvcom::HttpStreamOutcome::kDone:
    case qvcom::HttpStreamOutcome::kStopped:  // the time limit: the count so far stands
      return probe.Rate();
    case qvcom::HttpStreamOutcome::kNoClient:
      return {};
    default:
      return kUnknownRate;
  }
}
