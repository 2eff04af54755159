// Reading the communication log back: every line of the file is one encoded entry followed by
// CR LF. A line is taken without its last two bytes (the CR LF; a line ended by LF alone thus
// loses its last character), decoded, and used up to the first zero byte of the result; a last
// line without LF is not an entry. The file is read a stretch at a time through the file-system
// seam, so a log of hundreds of megabytes never sits in memory whole; the service may append to
// it meanwhile, and it is read up to the end found.
//
// The log viewer and the log packing share it. No state of its own; any thread.
#pragma once

#include <functional>
#include <string>

#include "manager/core/logs/log_entry_decoder.h"
#include "qvplatform/file_system.h"

namespace manager {

// Bytes of the file read at a time.
inline constexpr size_t kCommLogReadStretch = 1 << 20;

// Hands the file to the sink one stretch at a time, in order; the sink's false stops the reading.
// False when a read fails (what came before it was handed over).
using StretchSink = std::function<bool(const std::string& stretch)>;
bool ReadFileInStretches(platform::FileSystem& fs, const std::string& path,
                         const StretchSink& sink);

// Receives each decoded entry in file order; returning false stops the reading.
using DecodedEntrySink = std::function<bool(const std::string& entry)>;

// Decodes every entry of the file. False when a read fails; the entries before it were handed
// over.
bool DecodeCommLogFile(platform::FileSystem& fs, const std::string& path, LogEntryDecoder& decoder,
                       const DecodedEntrySink& sink);

// Collects text and appends it to a file in large pieces, so that a long run of entries costs few
// writes. The file is made (emptied) by Create, 0600, since the decoded entries hold customers'
// requests in the clear.
class ChunkedFileWriter {
 public:
  ChunkedFileWriter(platform::FileSystem& fs, std::string path);

  bool Create();
  // False once a write has failed.
  bool Add(const std::string& text);
  bool Flush();

 private:
  platform::FileSystem& fs_;
  const std::string path_;
  std::string pending_;
  bool failed_ = false;
};

}  // namespace manager
