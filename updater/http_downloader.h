// HttpDownloader: one download of one file by HTTP GET from the bank's download server into a
// file, with the name of the step that failed as its error text. One object per download.
//
//   HttpDownloader downloader(address, folder + "QVAs01", fs);
//   bool ok = downloader.Connect() && downloader.DownloadFile();
//
// Address: "http://" + host + path; the scheme prefix is dropped wherever "http://" stands (so an
// "https://" address is not recognised: its scheme becomes part of the host and the connection
// fails), the host is the text before the first "/" (it may carry ":port"), the path the rest.
// The request goes out with the system's proxy settings and follows no redirect. It is the
// streamed GET of QVCom's transport (comm/transport/http_stream.h).
//
// DownloadFile creates (or truncates) the output file first, private to the user (0600), then
// demands status 200 and a Content-Length no larger than the setting UpdaterMaxDownloadBytes, and
// appends the body block by block; the file must end up exactly as long as announced. A failed
// download leaves the file as far as it was written: the caller removes it. Each wait on the
// server ends after the setting UpdaterHttpTimeoutMs.
//
// Error texts: "ParseURL", "InternetOpen", "InternetConnect" (also a port that is no port),
// "HttpSendRequest", "openOutFile", "getHttpFileSize" (no status 200, no or too large
// Content-Length), "InternetReadFile", "WriteFile", "Download file error!" (a body shorter or
// longer than announced).
//
// Threads: an object belongs to one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "comm/transport/http_client.h"
#include "qvplatform/file_system.h"

namespace updater {

inline constexpr char kUpdaterMaxDownloadSetting[] = "UpdaterMaxDownloadBytes";

class HttpDownloader {
 public:
  HttpDownloader(std::string address, std::string outputPath,
                 platform::FileSystem& fs = platform::DefaultFileSystem());
  ~HttpDownloader();
  HttpDownloader(const HttpDownloader&) = delete;
  HttpDownloader& operator=(const HttpDownloader&) = delete;

  // Splits the address into host and path; false when there is no "/" after the host or either
  // part is empty.
  bool ParseURL();
  // Parses the address and prepares the request.
  bool Connect();
  // After Connect: the whole transfer into the output file.
  bool DownloadFile();
  // Releases the request; the destructor calls it.
  void Close();

  const std::string& host() const { return host_; }
  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }
  int64_t expectedSize() const { return expectedSize_; }

 private:
  std::string address_;
  std::string outputPath_;
  platform::FileSystem& fs_;
  std::string host_;
  std::string path_;
  std::string error_;
  int64_t expectedSize_ = -1;
  qvcom::HttpRequestSpec request_;
  std::unique_ptr<qvcom::HttpClient> client_;
};

}  // namespace updater
