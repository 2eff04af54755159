/*
 * Builds the recorder's shell text around a quoted record path, and polls for the record until it
 * can be read or time runs out.
 */
#include "installation/recorded_arguments.h"

#include <thread>

#include "qvplatform/file_system.h"

namespace qvtest {
namespace {

// The text as one word of the shell, whatever it holds.
std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  // A single quote closes the word, adds an escaped quote and reopens it: a'b becomes 'a'\''b'.
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string ArgumentRecorderScript(const std::string& record) {
  return "#!/bin/sh\n"
         "record=" + ShellQuoted(record) + "\n"
         "{ cat \"$record\" 2>/dev/null; printf '%s\\n' \"$@\"; } > \"$record.$$\" &&\n"
         "  mv -f \"$record.$$\" \"$record\"\n";
}

std::optional<std::string> WaitForRecord(const std::string& record,
                                         std::chrono::seconds hang_bound) {
  const auto until = std::chrono::steady_clock::now() + hang_bound;
  for (;;) {
    std::string text;
    if (platform::DefaultFileSystem().ReadFile(record, &text).ok()) return text;
    // Checked after the read attempt, so even a bound of zero tries once.
    if (std::chrono::steady_clock::now() > until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace qvtest
