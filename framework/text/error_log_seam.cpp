#include "framework/text/error_log_seam.h"

#include <mutex>
#include <utility>

#include "framework/log/framework_log.h"

namespace {

void DefaultWriter(const std::string& text, const std::string& tag) {
  if (tag.empty()) {
    LogError(text);
  } else {
    LogErrorTagged(text, tag);
  }
}

std::mutex g_writerMutex;
ErrorLogWriter g_writer;  // empty: DefaultWriter

}  // namespace

ErrorLogWriter SetErrorLogWriter(ErrorLogWriter writer) {
  std::lock_guard<std::mutex> lock(g_writerMutex);
  std::swap(g_writer, writer);
  return writer;
}

void WriteErrorLog(const std::string& text, const std::string& tag) {
  ErrorLogWriter writer;
  {
    std::lock_guard<std::mutex> lock(g_writerMutex);
    writer = g_writer;
  }
  try {
    if (writer) {
      writer(text, tag);
    } else {
      DefaultWriter(text, tag);
    }
  } catch (...) {
    // A log line that cannot be written is dropped; the check that wrote it goes on.
  }
}
