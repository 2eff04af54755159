#include "manager/monitoring/probes/download_speed.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <chrono>
#include <memory>
#include <vector>

#include "framework/types/qv_string.h"
#include "qvplatform/file_system.h"
#include "qvplatform/installation.h"
#include "qvplatform/paths.h"
#include "qvplatform/settings.h"

namespace {

constexpr char kUnknownRate[] = "Unknow";
constexpr char kProbeTimeSetting[] = "DownloadSpeedProbeMs";
constexpr int64_t kDefaultProbeMs = 6000;

using Clock = std::chrono::steady_clock;

struct CertificateList {
  std::vector<X509*> certificates;
  ~CertificateList() {
    for (X509* cert : certificates) X509_free(cert);
  }
};

// The bank's PEM roots named by the setting BankRootCertificates (relative to the installation).
void LoadBankRoots(CertificateList& list) {
  const std::string setting = platform::ReadSetting("BankRootCertificates");
  if (setting.empty()) return;
  std::string path = platform::ToLinuxPath(setting);
  if (path.front() != '/') {
    const std::string install = platform::InstallPath();
    if (install.empty()) return;
    path = install + path;
  }
  std::string bytes;
  if (!platform::DefaultFileSystem().ReadFile(path, &bytes).ok() || bytes.empty()) return;
  BIO* bio = BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size()));
  while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr))
    list.certificates.push_back(cert);
  BIO_free(bio);
  ERR_clear_error();
}

CURLcode AddBankRoots(CURL*, void* sslContext, void* roots) {
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
  for (X509* cert : static_cast<CertificateList*>(roots)->certificates)
    X509_STORE_add_cert(store, cert);
  ERR_clear_error();
  return CURLE_OK;
}

struct Probe {
  CURL* curl = nullptr;
  Clock::time_point start{};
  bool started = false;
  bool statusOk = false;
  uint64_t bytes = 0;
  uint64_t elapsedMs = 0;
  int64_t limitMs = kDefaultProbeMs;
};

uint64_t ElapsedMs(const Probe& probe) {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - probe.start).count());
}

// The clock starts with the first block of the body, once the status is known to be 200; each
// block's bytes count, and the read ends when the time limit is reached.
size_t CountBlock(char*, size_t size, size_t count, void* user) {
  auto* probe = static_cast<Probe*>(user);
  if (!probe->started) {
    long status = 0;
    curl_easy_getinfo(probe->curl, CURLINFO_RESPONSE_CODE, &status);
    probe->statusOk = IsHttpStatusOk(status);
    if (!probe->statusOk) return 0;
    probe->started = true;
    probe->start = Clock::now();
  }
  probe->bytes += size * count;
  probe->elapsedMs = ElapsedMs(*probe);
  if (static_cast<int64_t>(probe->elapsedMs) >= probe->limitMs) return 0;
  return size * count;
}

// Ends a read that has lasted the time limit also while no bytes arrive.
int WatchTime(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* probe = static_cast<Probe*>(user);
  if (!probe->started) return 0;
  const uint64_t elapsed = ElapsedMs(*probe);
  if (static_cast<int64_t>(elapsed) < probe->limitMs) return 0;
  probe->elapsedMs = elapsed;
  return 1;
}

struct CurlFree {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

}  // namespace

bool IsHttpStatusOk(long statusCode) { return statusCode == 200; }

std::string FormatDownloadRate(uint64_t bytes, uint64_t elapsedMs) {
  const double rate = elapsedMs > 0 ? static_cast<double>(bytes / elapsedMs) * 1.024 : 0.0;
  std::string text = QVString::FromDouble(rate, 6);
  while (!text.empty() && text.back() == '0') text.pop_back();
  return text + "KB/S";
}

std::string MeasureDownloadSpeed(const std::string& url) {
  std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
  if (!curl) return {};
  CertificateList roots;
  LoadBankRoots(roots);
  Probe probe;
  probe.curl = curl.get();
  int64_t limit = kDefaultProbeMs;
  if (platform::ReadSettingInt(kProbeTimeSetting, &limit) && limit >= 0) probe.limitMs = limit;

  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(probe.limitMs + 1000));
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 30L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, AddBankRoots);
  curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, &roots);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, CountBlock);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &probe);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, WatchTime);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &probe);

  const CURLcode result = curl_easy_perform(c);
  if (!probe.started) {
    // An empty body never reaches the write callback: judge the status here.
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (result != CURLE_OK || !IsHttpStatusOk(status)) return kUnknownRate;
    return FormatDownloadRate(0, 0);
  }
  // A read stopped by the time limit ends with a write error: the count so far stands.
  if (result != CURLE_OK && result != CURLE_WRITE_ERROR && result != CURLE_ABORTED_BY_CALLBACK)
    return kUnknownRate;
  return FormatDownloadRate(probe.bytes, probe.elapsedMs);
}
