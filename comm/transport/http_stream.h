// The streamed GET of HttpClient: the reply's body handed block by block to a sink instead of
// kept whole, for downloads of files (the update program's new version) and for measuring a
// download's speed. The request is HttpClient's (address, proxy, time-out, TLS checks with the
// bank's roots, no redirect followed); only status 200 is accepted.
//
// Before the first block reaches the sink the reply is checked: status 200, a Content-Length
// when one is demanded, and an announced length within the size limit. Then every block passes
// the size limit (a body that grows past it ends the transfer, nothing past the limit reaches the
// sink) and the announced length (a body longer or shorter than announced fails). The progress
// callback hears of every block and, while bytes are awaited, about once a second; it may stop
// the transfer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "comm/codec/host_limits.h"
#include "qvplatform/file_system.h"

namespace qvcom {

class HttpClient;
struct HttpRequestSpec;

enum class HttpStreamOutcome {
  kDone,          // status 200 and the whole body passed to the sink
  kNoClient,      // no libcurl handle could be made
  kNoConnection,  // the server could not be reached (name unknown, connection refused)
  kFailed,        // the exchange failed otherwise (a refused certificate, a broken transfer)
  kTimedOut,      // connecting, or a wait on the peer, lasted the time-out
  kBadStatus,     // a status other than 200
  kNoLength,      // no Content-Length while one was demanded
  kTooLarge,      // the announced or the received length passed the size limit
  kWrongLength,   // the body was longer or shorter than its Content-Length
  kSinkFailed,    // the sink refused a block
  kStopped,       // the progress callback stopped the transfer
  kNoFile,        // DownloadToFile: the output file could not be made
};

struct HttpStreamResult {
  HttpStreamOutcome outcome = HttpStreamOutcome::kFailed;
  long status = 0;         // the reply's status; 0 when none came
  int64_t announced = -1;  // the Content-Length; -1 when none came
  int64_t received = 0;    // the body bytes passed to the sink
  std::string text;        // for a failure: a status text or the transport's message
  bool ok() const { return outcome == HttpStreamOutcome::kDone; }
};

// Takes one block of the body; false stops the transfer (kSinkFailed).
using HttpBodySink = std::function<bool(std::string_view block)>;
// Told the body bytes received so far and the announced length (-1: none); false stops the
// transfer (kStopped).
using HttpProgress = std::function<bool(int64_t received, int64_t announced)>;

struct HttpStreamOptions {
  // The most body bytes accepted; a negative value accepts any length (for a sink that keeps
  // nothing, as a speed measurement).
  int64_t maxBytes = static_cast<int64_t>(kMaxHostLength);
  // Whether a reply without a Content-Length is refused (kNoLength).
  bool requireLength = false;
  HttpProgress progress;
};

// The streamed GET into a file: the file is made (or emptied) first, private to the user (0600),
// and every block is appended through the file-system seam (a failed append is kSinkFailed). A
// failed transfer leaves the file as far as it was written; the caller removes it.
HttpStreamResult DownloadToFile(HttpClient& client, const HttpRequestSpec& request,
                                platform::FileSystem& fs, const std::string& path,
                                const HttpStreamOptions& options);

}  // namespace qvcom
