// The manager's own log files, all in a folder per year below the log folder
// (GetLogFolder("QVSDK") + "yyyy"):
//   communication log  <prefix>_<yyyymmdd>_<n>.txt (or <yyyymmdd>_<n>.txt): one enciphered entry
//                      per line (LogEntryEncoder, then CR LF); a file grows to 314,572,800 bytes
//                      and no further, the next entry going to the next number;
//   system log         SysLog.txt:   "[" kind "][" yyyy-mm-dd hh:nn:ss "] " text CR LF;
//   trace log          TraceLog.txt: the same form;
//   check log          CommCheckLog[<yyyymmdd>].txt: the text as given; then the option
//                      LastCheckTime takes the bank-adjusted time in milliseconds.
// The kind is the text of SDKM048 (level 0), SDKM166 (level 2) or SDKM049 (any other level).
//
// The communication log writes only while its switch is on (the program sets it from
// SaveLogOption(): off unless SaveLog is "TRUE"). Its file-name prefix is made safe first
// (SafeLogFilePrefix). Year folders are created 0700 and new communication-log files 0600, since
// the entries hold customers' requests. Without an install path no log writes anything (and
// never into the current folder).
//
// Every file is opened and closed per call through the platform's file-system seam, each inside
// its own lock (the communication log also enciphers inside its lock); the locks are never held
// together. No call raises or reports: a file that cannot be written loses its entry.
//
// The program makes one ManagerLogs when its main form is created and installs it
// (InstallManagerLogs); the free functions below write through the installed one and do nothing
// while none is installed (before the form exists, after it has closed). The installer keeps the
// object alive until no thread writes any more (the services are stopped first).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "framework/types/qv_string.h"
#include "manager/core/logs/log_entry_encoder.h"
#include "manager/core/logs/log_list.h"
#include "manager/core/logs/log_time.h"
#include "qvplatform/file_system.h"

namespace manager {

// Largest size of one communication-log file.
inline constexpr uint64_t kCommLogFileLimit = 314572800;

// A login name made fit to begin a file name: "/", "\", control bytes and ":*?\"<>|" become "_",
// so does every "..", and the result is cut to `limit` bytes (64 for a login name; the
// communication log cuts its whole prefix, a receive entry's "(Request)" included, at 128).
std::string SafeLogFilePrefix(const std::string& name, size_t limit = 64);

class ManagerLogs {
 public:
  using Clock = std::function<LogClock::time_point()>;
  using ServerClock = std::function<int64_t()>;

  // encoder: enciphers communication-log entries (not owned; null: no communication log).
  explicit ManagerLogs(LogEntryEncoder* encoder,
                       platform::FileSystem& fileSystem = platform::DefaultFileSystem());
  ManagerLogs(const ManagerLogs&) = delete;
  ManagerLogs& operator=(const ManagerLogs&) = delete;

  // The communication-log switch (read without a lock by the request processor).
  void SetCommLogOn(bool on) { commLogOn_.store(on); }
  bool CommLogOn() const { return commLogOn_.load(); }

  // Tests fix the local clock; the program gives the bank-adjusted clock for LastCheckTime
  // (milliseconds; by default the local clock).
  void SetClock(Clock clock) { clock_ = std::move(clock); }
  void SetServerClock(ServerClock clock) { serverClock_ = std::move(clock); }

  void WriteCommLog(const std::string& entry, const std::string& prefix);
  // What WriteCommLog does first, whatever the switch says: the log folder is looked up (and
  // made). For an exchange whose entry is not put together while the switch is off.
  void MakeLogFolder();
  void WriteSysLog(const std::string& text, int level);
  void WriteTraceLog(const std::string& text, int level);
  // A row in the log list (main thread only) and a system-log line.
  void AddSysLog(LogList& list, const std::string& text, int level);
  // A row in the log list only (main thread only).
  void AddLogListItem(LogList& list, const std::string& text, int level);
  void WriteCommCheckLog(const std::string& text);

 private:
  void WriteTextLine(const char* fileName, std::mutex& lock, const std::string& text, int level,
                     const LocalStamp& stamp);
  void AddRow(LogList& list, const std::string& text, int level, const LocalStamp& stamp);
  // logFolder + year, created 0700 when missing; empty without a log folder.
  std::string YearFolder(const std::string& logFolder, const LocalStamp& stamp);

  LogEntryEncoder* encoder_;
  platform::FileSystem& fs_;
  std::atomic<bool> commLogOn_{false};
  Clock clock_;
  ServerClock serverClock_;
  std::mutex commLock_;
  std::mutex sysLock_;
  std::mutex traceLock_;
  std::mutex checkLock_;
};

// Installs the process's logs (not owned; null uninstalls) and returns the previous one.
ManagerLogs* InstallManagerLogs(ManagerLogs* logs);
ManagerLogs* InstalledManagerLogs();

// The installed logs' operations; nothing happens while none is installed.
void WriteCommLog(const std::string& entry, const std::string& prefix);
void WriteSysLog(const std::string& text, int level);
void WriteTraceLog(const std::string& text, int level);
void AddSysLog(LogList& list, const std::string& text, int level);
void AddLogListItem(LogList& list, const std::string& text, int level);
void WriteCommCheckLog(const std::string& text);
// Whether the installed logs write the communication log (false while none is installed).
bool CommLogOn();

}  // namespace manager
