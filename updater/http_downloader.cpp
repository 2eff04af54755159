#include "updater/http_downloader.h"

#include <curl/curl.h>

#include <algorithm>

#include "comm/transport/transport_settings.h"
#include "qvplatform/settings.h"
#include "updater/http_post.h"

namespace updater {

struct HttpDownloader::Transfer {
  CURL* curl = nullptr;
  platform::FileSystem* fs = nullptr;
  const std::string* outputPath = nullptr;
  int64_t maxSize = 0;
  bool checked = false;
  int64_t expected = -1;
  int64_t total = 0;
  std::string failure;  // set by the body callback when it stops the transfer
};

namespace {

constexpr char kScheme[] = "http://";
constexpr int kPrivateFileMode = 0600;

// Status 200 and a usable Content-Length: the announced size, else -1.
int64_t AnnouncedSize(CURL* curl, int64_t maxSize) {
  long status = 0;
  curl_off_t length = -1;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  if (status != 200 || length < 0 || length > maxSize) return -1;
  return static_cast<int64_t>(length);
}

size_t WriteBlock(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<HttpDownloader::Transfer*>(user);
  const size_t length = size * count;
  if (!transfer->checked) {
    transfer->checked = true;
    transfer->expected = AnnouncedSize(transfer->curl, transfer->maxSize);
    if (transfer->expected < 0) {
      transfer->failure = "getHttpFileSize";
      return 0;
    }
  }
  if (transfer->total + static_cast<int64_t>(length) > transfer->expected) {
    transfer->failure = "Download file error!";
    return 0;
  }
  if (!transfer->fs->AppendFile(*transfer->outputPath, std::string_view(data, length)).ok()) {
    transfer->failure = "WriteFile";
    return 0;
  }
  transfer->total += static_cast<int64_t>(length);
  return length;
}

int64_t MaxDownloadSize() {
  int64_t value = 0;
  return platform::ReadSettingInt(kUpdaterMaxDownloadSetting, &value) && value > 0 ? value : 0;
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
  curl_ = curl_easy_init();
  if (curl_ == nullptr) {
    error_ = "InternetOpen";
    return false;
  }
  const std::string url = kScheme + host_ + path_;
  if (curl_easy_setopt(curl_, CURLOPT_URL, url.c_str()) != CURLE_OK) {
    error_ = "InternetConnect";
    return false;
  }
  const long timeoutMs = qvcom::TimeoutSetting(kUpdaterHttpTimeoutSetting);
  curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl_, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  // A server that sends nothing for the time-out ends the transfer.
  curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, std::max(1L, timeoutMs / 1000));
  return true;
}

bool HttpDownloader::DownloadFile() {
  if (curl_ == nullptr) {
    error_ = "HttpSendRequest";
    return false;
  }
  if (!fs_.WriteFile(outputPath_, "", kPrivateFileMode).ok()) {
    error_ = "openOutFile";
    return false;
  }
  Transfer transfer;
  transfer.curl = curl_;
  transfer.fs = &fs_;
  transfer.outputPath = &outputPath_;
  transfer.maxSize = MaxDownloadSize();
  curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, WriteBlock);
  curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &transfer);
  const CURLcode result = curl_easy_perform(curl_);
  expectedSize_ = transfer.expected;
  if (!transfer.failure.empty()) {
    error_ = transfer.failure;
    return false;
  }
  if (result != CURLE_OK) {
    long status = 0;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
    error_ = result == CURLE_PARTIAL_FILE ? "Download file error!"
             : status != 0                ? "InternetReadFile"
             : result == CURLE_COULDNT_CONNECT || result == CURLE_COULDNT_RESOLVE_HOST ||
                     result == CURLE_URL_MALFORMAT
                 ? "InternetConnect"
                 : "HttpSendRequest";
    return false;
  }
  if (!transfer.checked) expectedSize_ = AnnouncedSize(curl_, transfer.maxSize);
  if (expectedSize_ < 0) {
    error_ = "getHttpFileSize";
    return false;
  }
  if (transfer.total != expectedSize_) {
    error_ = "Download file error!";
    return false;
  }
  Close();
  return true;
}

void HttpDownloader::Close() {
  if (curl_ != nullptr) curl_easy_cleanup(curl_);
  curl_ = nullptr;
}

}  // namespace updater
