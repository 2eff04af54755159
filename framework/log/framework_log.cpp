// The framework log.
#include "framework/log/framework_log.h"

#include <atomic>
#include <charconv>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <string_view>

#include "framework/config/store_access.h"
#include "framework/log/log_file.h"
#include "framework/log/log_file_system.h"
#include "framework/types/base64.h"
#include "framework/types/t_exception.h"
#include "qvplatform/paths.h"

namespace {

constexpr uint32_t kDefaultMaxSize = 2000000;

// Held over the trim and the append together, so no other thread's entry falls between them. It is
// not recursive, so code running under it must not log.
std::mutex g_logMutex;
// Atomic because it can be exchanged while other threads are logging.
std::atomic<LogLineCipher> g_cipher{nullptr};

std::string ConfigField(const char* name) {
  return ModuleStoreAccess().GetPropertyItem(kFrameworkLogConfigKey, name);
}

// MAXSIZE as a byte count: decimal, or hexadecimal after "0x" / "0X". A text that is empty, not a
// number, zero or beyond 32 bits gives the default, so that a damaged setting never makes the log
// cut itself before every entry.
uint32_t SizeLimit(std::string_view text) {
  int base = 10;
  // A bare "0x" is too short for this branch, is read as decimal, stops at the "x" and so gives
  // the default. "0x1000" gives 4096.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  uint32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value == 0) {
    return kDefaultMaxSize;
  }
  return value;
}

std::string LocalTimeText() {
  const std::time_t now = std::time(nullptr);
  // The reentrant localtime_r is needed because this runs before the log's lock is taken. If it
  // fails, the zeroed buffer gives an empty time.
  std::tm local{};
  char buffer[30] = {};
  if (::localtime_r(&now, &local) != nullptr) {
    std::strftime(buffer, sizeof buffer, "%Y:%m:%d: %H:%M:%S", &local);
  }
  return buffer;
}

// The trim under the module's lock (the caller holds it).
void TrimLocked(const std::string& logPath, const std::string& maxSize) {
  if (logPath.empty()) return;
  log_file::TrimFile(LogFileSystem(), platform::ResolvePath(logPath), SizeLimit(maxSize));
}

}  // namespace

void LogInfo(std::string text) { WriteLogLine("[INFO]" + text); }

void LogError(std::string text) { WriteLogLine("[ERROR]" + text); }

// The tag goes in first and the level is put before it, giving "[ERROR][tag]text".
void LogErrorTagged(std::string text, std::string tag) { LogError("[" + tag + "]" + text); }

void LogInfoTagged(std::string text, std::string tag) { LogInfo("[" + tag + "]" + text); }

void LogErrorLine(const std::string& text, const std::string& tag) {
  if (tag.empty()) {
    LogError(text);
  } else {
    LogErrorTagged(text, tag);
  }
}

void WriteLogLine(std::string text) {
  try {
    const std::string trimPath = ConfigField("LOGPATH");
    const std::string maxSize = ConfigField("MAXSIZE");
    const std::string id = ConfigField("ID");
    const std::string logPath = ConfigField("LOGPATH");
    const std::string line = "[" + LocalTimeText() + "]" + "[" + id + "]" + text;
    // Encrypting comes before the lock and the trim, so a cipher that throws leaves the file
    // untouched, and a slow one does not hold up other threads.
    const std::string entry = Base64::Encode(EncryptLogLine(line)) + "\r\n";

    std::lock_guard<std::mutex> lock(g_logMutex);
    // Trimming first means the size limit is tested without the new entry, so the file may exceed
    // it until the next call.
    TrimLocked(trimPath, maxSize);
    if (logPath.empty()) return;
    log_file::AppendEntry(platform::ResolvePath(logPath), entry);
  } catch (...) {
    // A log call never fails for its caller: the entry is lost.
  }
}

std::string EncryptLogLine(const std::string& line) {
  const std::string password = ConfigField("PASSWORD");
  if (password.empty()) return line;
  const LogLineCipher cipher = g_cipher.load(std::memory_order_acquire);
  // Thrown so that the plain line is never returned when a password is set; WriteLogLine catches
  // it and drops the entry.
  if (cipher == nullptr) throw TException("no cipher of the log is installed");
  return cipher(line, password);
}

LogLineCipher SetLogLineCipher(LogLineCipher cipher) {
  // The release side of the exchange pairs with the acquire load in EncryptLogLine, so a thread
  // that sees the new cipher also sees what was set up before it.
  return g_cipher.exchange(cipher, std::memory_order_acq_rel);
}

void TrimLogFile() {
  try {
    const std::string logPath = ConfigField("LOGPATH");
    const std::string maxSize = ConfigField("MAXSIZE");
    // The settings are read before locking, as in WriteLogLine, so the store is never called with
    // the mutex held.
    std::lock_guard<std::mutex> lock(g_logMutex);
    TrimLocked(logPath, maxSize);
  } catch (...) {
  }
}

void InitLogLock() {}

void TraceFunction(std::string) {}

std::string GetTraceText() { return std::string(); }
