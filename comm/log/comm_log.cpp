// The communication log.
#include "comm/log/comm_log.h"

#include <cstdio>
#include <mutex>

#include "comm/text/property_files.h"
#include "framework/types/base64.h"

namespace qvcom {
namespace {

const char* LevelTag(int level) {
  switch (level) {
    case kCommLogError:
      return "[ERROR]";
    case kCommLogWarn:
      return "[WARN]";
    case kCommLogInfo:
      return "[INFO]";
    default:
      return "UNKNOWN";
  }
}

// A function-local static is initialised once, on first use, even when several threads arrive
// together.
std::mutex& WriterLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

std::string AsctimeText(const std::tm& time) {
  static constexpr char kDays[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr char kMonths[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char text[64];
  // "%3d" also supplies the blank after the month: day 30 gives "Jun 30". The casts to unsigned
  // come before % so that a negative field cannot index in front of the arrays.
  std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d",
                kDays[static_cast<unsigned>(time.tm_wday) % 7],
                kMonths[static_cast<unsigned>(time.tm_mon) % 12], time.tm_mday, time.tm_hour,
                time.tm_min, time.tm_sec, 1900 + time.tm_year);
  return text;
}

// Encoding the whole entry keeps a line break inside subject or text from ending the log line
// early.
std::string CommLogLine(int level, const std::string& time, const std::string& subject,
                        const std::string& text) {
  return Base64::Encode(std::string(LevelTag(level)) + "," + time + "," + subject + "," + text) +
         "\r\n";
}

bool AppendCommLog(const std::string& installFolder, const std::string& subject,
                   const std::string& text, int level, platform::FileSystem& files) {
  if (installFolder.empty()) return false;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string line = CommLogLine(level, AsctimeText(local), subject, text);
  const std::string path = installFolder + kCommLogFile;

  // Taken before the size is read, so no other thread of the process can write between the size
  // check and this write.
  std::lock_guard<std::mutex> lock(WriterLock());
  const int64_t size = GetFileSize(files, path);
  // A negative size also selects kReplace. The size before this entry counts: at 5120 bytes the
  // entry is appended, at 5121 it replaces the file.
  const SaveMode mode = size < 0 || size > kCommLogMaxSize ? SaveMode::kReplace : SaveMode::kAppend;
  return SaveTextToFile(files, path, line, mode);
}

}  // namespace qvcom
