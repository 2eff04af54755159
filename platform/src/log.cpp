/*
 * Hands each warning or error to one process-wide sink, or writes it to standard error while no
 * sink is set.
 */
#include "qvplatform/log.h"

#include <unistd.h>

#include <mutex>
#include <string>

namespace platform {
namespace {

std::mutex g_sink_mutex;
LogSink g_sink;

void WriteStandardError(LogLevel level, std::string_view text) {
  std::string line = level == LogLevel::kWarning ? "[qvplatform] WARNING: " : "[qvplatform] ERROR: ";
  line.append(text);
  line.push_back('\n');
  // One write per line so that lines of several threads never interleave.
  ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
  (void)ignored;
}

void Emit(LogLevel level, std::string_view text) {
  // The sink is copied under the lock and called outside it, so a sink may itself log or call
  // SetLogSink without deadlock. A sink just replaced can still receive a message already under
  // way.
  LogSink sink;
  {
    std::lock_guard<std::mutex> lock(g_sink_mutex);
    sink = g_sink;
  }
  if (sink) {
    sink(level, text);
  } else {
    WriteStandardError(level, text);
  }
}

}  // namespace

void LogWarning(std::string_view text) { Emit(LogLevel::kWarning, text); }
void LogError(std::string_view text) { Emit(LogLevel::kError, text); }

LogSink SetLogSink(LogSink sink) {
  std::lock_guard<std::mutex> lock(g_sink_mutex);
  LogSink previous = std::move(g_sink);
  g_sink = std::move(sink);
  return previous;
}

}  // namespace platform
