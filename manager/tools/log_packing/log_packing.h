// The packing of the day's logs (the settings form's button "打包压缩当天日志"). The logs of the
// year folder (GetLogFolder("QVSDK") + "yyyy") that belong to the day are copied into a work
// folder, the communication logs decoded on the way (comm_log_reader.h), and the folder is packed
// into "yyyymmdd.zip" inside it. Afterwards the copies are removed and the
// archive stays.
//
// The work folder is "QVSDKTemp/" in the user's private data folder (0700, see
// qvplatform/paths.h: "${XDG_DATA_HOME:-~/.local/share}/qvsdk/"), since the decoded copies hold
// customers' requests in the clear; not the temporary folder, which a logout clears while the
// operator still has to send the archive on. It is emptied at the start of every run, so only the
// newest archive remains.
//
// Which files (names compared case-sensitively, as substrings):
//   a name holding "SysLog", or "CommCheckLog" together with the day, is copied as it is;
//   else a name holding the day and not "plain" is decoded;
//   anything else (the trace log, other days, the viewer's "_plain.txt" files) is left out.
//
// The archive, "yyyymmdd.zip", is made in the process (MemoryZipWriter): the outside archivers
// that the Windows design looked for have no Linux counterpart. When it cannot be written the
// copies stay and the operator is told (SDKM196). Errors: SDKM191 (no work folder), SDKM192 (no
// ".txt" file in the year folder), SDKM164 (a copy cannot be written), SDKM193 (a log cannot be
// read); the end: SDKM195 with the archive's path. Main thread; blocks until the archive is
// written.
#pragma once

#include <functional>
#include <string>

#include "manager/core/logs/log_entry_decoder.h"
#include "manager/core/logs/log_time.h"
#include "qvplatform/file_system.h"

namespace manager {

enum class PackedCopy { kPlain, kDecoded, kLeftOut };

// How a log file of the year folder named `name` goes into the work folder on the day
// ("yyyymmdd").
PackedCopy ClassifyLogFile(const std::string& name, const std::string& day);

class LogPacking {
 public:
  using Clock = std::function<LogClock::time_point()>;

  // decoder: the process's TQVCryptSub (not owned). workFolder: empty for the user's data
  // folder's "QVSDKTemp/"; tests give their own.
  explicit LogPacking(LogEntryDecoder& decoder,
                      platform::FileSystem& fs = platform::DefaultFileSystem(),
                      Clock clock = LogClock::now, std::string workFolder = {});

  // The whole run, with its boxes (the settings form's QVButton1Click).
  void Run();

 private:
  // The work folder (with a closing "/"), emptied or made; empty when that failed.
  std::string PrepareWorkFolder();
  // Copies the day's files; false after an error box.
  bool CopyLogs(const std::string& yearFolder, const std::string& day, const std::string& work);
  // Reads a log for its copy: hands over its text part by part; false when it cannot be read.
  using LogReader = std::function<bool(const std::string& source,
                                       const std::function<bool(const std::string&)>& sink)>;
  // Makes the copy from what the reader hands over; false after its error box.
  bool CopyLog(const std::string& source, const std::string& target, const LogReader& read);
  // Packs the work folder into the archive; the archive's path, or empty when packing failed.
  std::string Pack(const std::string& work, const std::string& day, const LocalStamp& stamp);
  std::string PackOurselves(const std::string& work, const std::string& archive,
                            const LocalStamp& stamp);
  void RemoveCopies(const std::string& work);

  LogEntryDecoder& decoder_;
  platform::FileSystem& fs_;
  Clock clock_;
  std::string workFolder_;
};

}  // namespace manager
