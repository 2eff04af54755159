/*
 * Fetches one file over plain HTTP and reduces a failure to the name of a single step. Connect
 * splits the stored address, builds the request from the parts and creates the client;
 * DownloadFile needs that client, hands it with the request to the transport and looks the outcome
 * up in a table. A successful transfer releases the client, so another one needs a new Connect.
 */
#include "updater/http_downloader.h"

#include "comm/transport/http_client.h"
#include "comm/transport/transport_settings.h"
#include "qvplatform/settings.h"
#include "updater/http_post.h"

namespace updater {
namespace {

using qvcom::HttpStreamOutcome;

constexpr char kScheme[] = "http://";

// The step of the Windows download that an outcome of the transport stands for; nullptr where
// the step depends on whether a status came (InternetReadFile) or not (HttpSendRequest).
struct FailedStep {
  HttpStreamOutcome outcome;
  const char* step;
};
constexpr FailedStep kFailedSteps[] = {
    {HttpStreamOutcome::kNoClient, "InternetOpen"},
    {HttpStreamOutcome::kNoFile, "openOutFile"},
    {HttpStreamOutcome::kNoConnection, "InternetConnect"},
    {HttpStreamOutcome::kBadStatus, "getHttpFileSize"},
    {HttpStreamOutcome::kNoLength, "getHttpFileSize"},
    {HttpStreamOutcome::kTooLarge, "getHttpFileSize"},
    {HttpStreamOutcome::kWrongLength, "Download file error!"},
    {HttpStreamOutcome::kSinkFailed, "WriteFile"},
};

std::string StepOf(const qvcom::HttpStreamResult& result) {
  for (const FailedStep& row : kFailedSteps) {
    if (row.outcome == result.outcome) return row.step;
  }
  return result.status != 0 ? "InternetReadFile" : "HttpSendRequest";
}

int64_t MaxDownloadSize() {
  int64_t value = 0;
  // An unreadable, zero or negative setting gives 0; against that limit DownloadFile records an
  // announced size just for an empty file.
  return platform::ReadSettingInt(kUpdaterMaxDownloadSetting, &value) && value > 0 ? value : 0;
}

// An empty port text (the scheme's default) or a decimal number up to 65535.
bool IsPortText(const std::string& text) {
  if (text.empty()) return true;
  // Both tests come before std::stoul, which throws on text without a number; "70000" passes them
  // and is turned down by the comparison with 65535.
  if (text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  return std::stoul(text) <= 65535;
}

}  // namespace

HttpDownloader::HttpDownloader(std::string address, std::string outputPath,
                               platform::FileSystem& fs)
    : address_(std::move(address)), outputPath_(std::move(outputPath)), fs_(fs) {}

HttpDownloader::~HttpDownloader() { Close(); }

bool HttpDownloader::ParseURL() {
  std::string rest = address_;
  if (rest.find(kScheme) != std::string::npos) rest.erase(0, sizeof kScheme - 1);
  const size_t slash = rest.find('/');
  if (slash == std::string::npos) return false;
  host_ = rest.substr(0, slash);
  path_ = rest.substr(slash);
  return !host_.empty() && !path_.empty();
}

bool HttpDownloader::Connect() {
  if (!ParseURL()) {
    error_ = "ParseURL";
    return false;
  }
  Close();
  const size_t colon = host_.find(':');
  request_.https = false;
  request_.host = host_.substr(0, colon);
  request_.port = colon == std::string::npos ? std::string() : host_.substr(colon + 1);
  // ParseURL leaves at least the slash in path_, so substr(1) stays in range.
  request_.path = path_.substr(1);
  request_.timeoutMs = qvcom::TimeoutSetting(kUpdaterHttpTimeoutSetting);
  if (!IsPortText(request_.port)) {
    error_ = "InternetConnect";
    return false;
  }
  client_ = std::make_unique<qvcom::HttpClient>();
  return true;
}

bool HttpDownloader::DownloadFile() {
  if (client_ == nullptr) {
    error_ = "HttpSendRequest";
    return false;
  }
  qvcom::HttpStreamOptions options;
  options.maxBytes = MaxDownloadSize();
  options.requireLength = true;
  const qvcom::HttpStreamResult result =
      qvcom::DownloadToFile(*client_, request_, fs_, outputPath_, options);
  // Set ahead of the success test, so the size is also known for a transfer that broke off: under
  // a limit of 10000, an announced 5000 gives 5000 and 20000 gives -1.
  const bool accepted =
      result.status == 200 && result.announced >= 0 && result.announced <= options.maxBytes;
  expectedSize_ = accepted ? result.announced : -1;
  if (!result.ok()) {
    error_ = StepOf(result);
    return false;
  }
  Close();
  return true;
}

void HttpDownloader::Close() { client_.reset(); }

}  // namespace updater
