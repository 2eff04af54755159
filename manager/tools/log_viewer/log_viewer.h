// LookLogFormCore: the logic of the log viewer. The operator chooses one of the manager's log
// files; the plain-text logs (a path containing "SysLog", "CommCheckLog" or "TraceLog", anywhere,
// case included) are shown as they are, any other file is read as a communication log and decoded
// entry by entry (comm_log_reader.h): into the form when it is small, into a plain-text file
// beside it (the path without its file name's extension + "_plain.txt") from 11 MiB on. The text shown can be
// saved as a plain-text file.
//
// The widget layer implements LogViewerView and binds btnSelect, btnSaveLog and btnRefresh to
// the handlers of the same names; the open and save dialogs and the message boxes go through the
// user-interface seam. Main thread only; decoding a large log blocks until it is done.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "manager/core/logs/log_entry_decoder.h"
#include "manager/core/logs/log_time.h"
#include "qvplatform/file_system.h"

namespace manager {

// A communication log is decoded into a file when its size in whole MiB is above 10.
inline constexpr uint64_t kLargeCommLogMiB = 10;

// The viewer's plain file of a communication log, in the log's own folder: the path without the
// file name's extension (a dot in a folder's name is kept) followed by "_plain.txt".
std::string PlainLogPath(const std::string& path);
// Whether the path names one of the plain-text logs.
bool IsPlainTextLog(const std::string& path);

// What the log viewer shows.
class LogViewerView {
 public:
  virtual ~LogViewerView() = default;
  virtual void SetPathText(const std::string& path) = 0;    // edPath
  virtual void SetSaveEnabled(bool enabled) = 0;            // btnSaveLog
  virtual void SetRefreshEnabled(bool enabled) = 0;         // btnRefresh
  virtual void SetStatusText(const std::string& text) = 0;  // the status bar's simple text
  virtual void SetLogText(const std::string& text) = 0;     // redLog; "" clears it
  virtual std::string LogText() = 0;
};

class LookLogFormCore {
 public:
  using Clock = std::function<LogClock::time_point()>;

  // decoder: the process's TQVCryptSub (not owned).
  LookLogFormCore(LogViewerView& view, LogEntryDecoder& decoder,
                  platform::FileSystem& fs = platform::DefaultFileSystem(),
                  Clock clock = LogClock::now);

  void btnSelectClick();
  void btnRefreshClick();
  void btnSaveLogClick();

 private:
  void ShowCommLog();

  LogViewerView& view_;
  LogEntryDecoder& decoder_;
  platform::FileSystem& fs_;
  Clock clock_;
  std::string path_;
  bool plainText_ = false;
};

}  // namespace manager
