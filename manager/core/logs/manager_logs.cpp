/*
 * Builds log lines and appends them to files in the folder of the current year, and fills the main
 * window's list. The write methods let no exception out, so a failing folder, option or encoder
 * costs the entry and not the caller's work. Each takes the time once and passes that stamp on,
 * which keeps folder, file name and text in agreement. The free functions at the end forward to
 * the installed object.
 */
#include "manager/core/logs/manager_logs.h"

#include <cstring>

#include "framework/common/common_helpers.h"
#include "framework/types/t_exception.h"
#include "manager/core/options/manager_options.h"
#include "qvplatform/process_seam.h"

namespace manager {
namespace {

constexpr size_t kWholePrefixLimit = 128;
constexpr int kPrivateFolderMode = 0700;
constexpr int kPrivateFileMode = 0600;
constexpr char kLastCheckTimeOption[] = "LastCheckTime";

platform::ProcessSeam<ManagerLogs> g_installedLogs;

// The kind text of a level, without its id; the id itself when no language is set.
std::string KindText(int level) {
  const char* id = level == 0 ? "SDKM048" : level == 2 ? "SDKM166" : "SDKM049";
  // Only TException is replaced by the id; anything else goes up to the catch of the calling write
  // method.
  try {
    return LocalizeMessage(id, true);
  } catch (const TException&) {
    return id;
  }
}

// The parameter is unsigned so that bytes from 0x80 up are not taken for negative control codes;
// they pass unchanged.
bool IsUnsafeFileNameByte(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F || std::strchr("/\\:*?\"<>|", byte) != nullptr;
}

}  // namespace

// Goes from left to right and cuts last, so the limit applies to the replaced text. "a..b" becomes
// "a_b", "a/b" becomes "a_b", and "..." becomes "_." because the third dot has no partner. A
// single dot stays.
std::string SafeLogFilePrefix(const std::string& name, size_t limit) {
  std::string safe;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '.' && i + 1 < name.size() && name[i + 1] == '.') {
      safe += '_';
      ++i;
    } else {
      safe += IsUnsafeFileNameByte(static_cast<unsigned char>(name[i])) ? '_' : name[i];
    }
  }
  if (safe.size() > limit) safe.resize(limit);
  return safe;
}

// The file system is kept by reference and the encoder as a bare pointer, so both must outlive
// this object.
ManagerLogs::ManagerLogs(LogEntryEncoder* encoder, platform::FileSystem& fileSystem)
    : encoder_(encoder), fs_(fileSystem), clock_([] { return LogClock::now(); }), serverClock_([] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   LogClock::now().time_since_epoch())
            .count();
      }) {}

// The year is added without a separator, so logFolder must end with one. The mode is set only on a
// folder this call created; an existing one keeps its own. The name is returned even when creation
// failed, and the later file call then decides whether the entry is kept.
std::string ManagerLogs::YearFolder(const std::string& logFolder, const LocalStamp& stamp) {
  if (logFolder.empty()) return std::string();
  const std::string folder = logFolder + YearText(stamp);
  if (!fs_.IsFolder(folder) && fs_.CreateFolder(folder).ok()) {
    static_cast<void>(fs_.SetPermissions(folder, kPrivateFolderMode));
  }
  return folder;
}

void ManagerLogs::WriteCommLog(const std::string& entry, const std::string& prefix) {
  try {
    // The log folder is looked up (and made) first, whatever the switch says.
    const std::string logFolder = GetLogFolder(kManagerAppName);
    // Inside the class this is the member CommLogOn, so the object's own switch counts and not
    // that of the installed logs.
    if (logFolder.empty() || !CommLogOn() || encoder_ == nullptr) return;
    const LocalStamp stamp = ToLocalStamp(clock_());
    const std::string yearFolder = YearFolder(logFolder, stamp);
    if (yearFolder.empty()) return;
    const std::string safePrefix = SafeLogFilePrefix(prefix, kWholePrefixLimit);
    // For the prefix "abc" on 13 December 2026 the base ends in "2026\abc_20261213", and the first
    // file adds "_1.txt".
    const std::string base =
        yearFolder + "\\" +
        (safePrefix.empty() ? DayText(stamp) : safePrefix + "_" + DayText(stamp));
    // Covers the size check and the append together; otherwise two threads could both find room
    // for their line and push the file over the limit.
    std::lock_guard<std::mutex> guard(commLock_);
    // Enciphered before the search, because the limit is compared with the bytes that really go
    // into the file, CR LF included.
    const std::string line = encoder_->EncryptText(entry) + "\r\n";
    // Each entry walks over the day's full files, from number 1.
    std::string name;
    // Stops at the first number with room for this line. With file 1 at 314,572,790 bytes, a line
    // of 20 bytes goes on to file 2, while a later one of 10 bytes fills file 1 to exactly the
    // limit. A number without a file takes the line whatever its length.
    for (int n = 1;; ++n) {
      name = base + "_" + std::to_string(n) + ".txt";
      if (!fs_.Exists(name)) {
        // Success has to return here, since the append below would write the line a second time.
        if (fs_.WriteNewFile(name, line, kPrivateFileMode).ok()) return;
        break;  // made by another process meanwhile: appended below
      }
      uint64_t size = 0;
      // When the size cannot be read, the search ends and the append is tried on this file.
      if (!fs_.FileSize(name, &size).ok()) break;
      if (size + line.size() <= kCommLogFileLimit) break;
    }
    static_cast<void>(fs_.AppendFile(name, line));  // a lost entry is not reported
  } catch (...) {
    // A log entry never fails its caller.
  }
}

void ManagerLogs::MakeLogFolder() {
  try {
    static_cast<void>(GetLogFolder(kManagerAppName));
  } catch (...) {
  }
}

// The caller must pass the same mutex for the same file name each time, as it is what keeps
// appended lines apart. The lock is taken after the text is built and covers the append alone.
void ManagerLogs::WriteTextLine(const char* fileName, std::mutex& lock, const std::string& text,
                                int level, const LocalStamp& stamp) {
  const std::string line =
      "[" + KindText(level) + "][" + FormatStamp(stamp, false) + "] " + text + "\r\n";
  const std::string yearFolder = YearFolder(GetLogFolder(kManagerAppName), stamp);
  // Without this test the path would begin with the separator and lead outside the log folder.
  if (yearFolder.empty()) return;
  std::lock_guard<std::mutex> guard(lock);
  static_cast<void>(fs_.AppendFile(yearFolder + "\\" + fileName, line));
}

void ManagerLogs::WriteSysLog(const std::string& text, int level) {
  try {
    WriteTextLine("SysLog.txt", sysLock_, text, level, ToLocalStamp(clock_()));
  } catch (...) {
  }
}

void ManagerLogs::WriteTraceLog(const std::string& text, int level) {
  try {
    WriteTextLine("TraceLog.txt", traceLock_, text, level, ToLocalStamp(clock_()));
  } catch (...) {
  }
}

void ManagerLogs::AddRow(LogList& list, const std::string& text, int level,
                         const LocalStamp& stamp) {
  // A list of 100 rows is emptied as a whole, so the next entry stands there alone as row 1.
  if (list.RowCount() >= kLogListRows) list.Clear();
  list.InsertFirst(KindText(level), FormatStamp(stamp, false), text);
}

void ManagerLogs::AddLogListItem(LogList& list, const std::string& text, int level) {
  try {
    AddRow(list, text, level, ToLocalStamp(clock_()));
  } catch (...) {
  }
}

void ManagerLogs::AddSysLog(LogList& list, const std::string& text, int level) {
  try {
    // One stamp serves both, so the row and the file line show the same second. The row comes
    // first, and an exception while adding it also skips the file line.
    const LocalStamp stamp = ToLocalStamp(clock_());
    AddRow(list, text, level, stamp);
    WriteTextLine("SysLog.txt", sysLock_, text, level, stamp);
  } catch (...) {
  }
}

// The text is appended without a line end or time, so the caller supplies what it wants there. The
// file's day comes from clock_, but the stored check time comes from serverClock_.
void ManagerLogs::WriteCommCheckLog(const std::string& text) {
  try {
    const LocalStamp stamp = ToLocalStamp(clock_());
    const std::string yearFolder = YearFolder(GetLogFolder(kManagerAppName), stamp);
    std::lock_guard<std::mutex> guard(checkLock_);
    if (!yearFolder.empty()) {
      static_cast<void>(
          fs_.AppendFile(yearFolder + "\\CommCheckLog[" + DayText(stamp) + "].txt", text));
    }
    // Runs even when there is no log folder or the append failed, so the option records the check
    // and not its log. It stays inside the lock, so that another check cannot come between text
    // and option.
    SetOption(kLastCheckTimeOption, std::to_string(serverClock_()));
  } catch (...) {
  }
}

ManagerLogs* InstallManagerLogs(ManagerLogs* logs) { return g_installedLogs.Install(logs); }
ManagerLogs* InstalledManagerLogs() { return g_installedLogs.Installed(); }

// The pointer is fetched once and then used, so an uninstall in between does not turn it into
// null; the object itself must still be alive.
void WriteCommLog(const std::string& entry, const std::string& prefix) {
  if (ManagerLogs* logs = InstalledManagerLogs()) logs->WriteCommLog(entry, prefix);
}
void WriteSysLog(const std::string& text, int level) {
  if (ManagerLogs* logs = InstalledManagerLogs()) logs->WriteSysLog(text, level);
}
void WriteTraceLog(const std::string& text, int level) {
  if (ManagerLogs* logs = InstalledManagerLogs()) logs->WriteTraceLog(text, level);
}
void AddSysLog(LogList& list, const std::string& text, int level) {
  if (ManagerLogs* logs = InstalledManagerLogs()) logs->AddSysLog(list, text, level);
}
void AddLogListItem(LogList& list, const std::string& text, int level) {
  if (ManagerLogs* logs = InstalledManagerLogs()) logs->AddLogListItem(list, text, level);
}
void WriteCommCheckLog(const std::string& text) {
  if (ManagerLogs* logs = InstalledManagerLogs()) logs->WriteCommCheckLog(text);
}
// The answer may be outdated when the entry is written; ManagerLogs::WriteCommLog tests the switch
// again.
bool CommLogOn() {
  ManagerLogs* logs = InstalledManagerLogs();
  return logs != nullptr && logs->CommLogOn();
}

}  // namespace manager
