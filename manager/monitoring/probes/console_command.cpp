/*
 * Finds system programs by name in fixed folders and runs them with their output captured.
 * RunConsoleCommand passes a command to a runner; SystemCommandRunner turns its first element into
 * a path and starts the process. CommandText and SafeOperand are for callers, to show a command or
 * test an operand beforehand.
 */
#include "manager/monitoring/probes/console_command.h"

#include "qvplatform/child_process.h"

namespace probes {
namespace {

// Searched in this order, the first match winning; PATH is not consulted.
constexpr const char* kProgramFolders[] = {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/"};

bool IsBareName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

}  // namespace

std::string CommandText(const CommandLine& command) {
  std::string text;
  for (const std::string& argument : command) {
    if (!text.empty()) text += ' ';
    text += argument;
  }
  return text;
}

bool SafeOperand(const std::string& text) {
  if (text.empty() || text.front() == '-') return false;
  for (const unsigned char ch : text) {
    // The unsigned type matters: as signed char, bytes from 0x80 up would be negative and count as
    // control characters.
    if (ch < 0x20 || ch == 0x7F) return false;
  }
  return true;
}

std::string SystemCommandRunner::FindProgram(const std::string& name) const {
  if (!IsBareName(name)) return {};
  for (const char* folder : kProgramFolders) {
    const std::string path = folder + name;
    if (fs_.Exists(path) && !fs_.IsFolder(path)) return path;
  }
  return {};
}

bool SystemCommandRunner::Run(const CommandLine& command, std::string& output,
                              const CancelCheck& cancel) {
  if (command.empty()) return false;
  const std::string path = FindProgram(command.front());
  if (path.empty()) return false;
  platform::RunOptions options;
  options.cancel = cancel;
  // The checks read the output, so it must not depend on the user's language.
  options.unset_environment = {"LANGUAGE"};
  options.set_environment = {"LC_ALL=C"};
  // Tells only whether the program started; one that ran and failed still gives true.
  return platform::RunAndWait(path, command, output, options).started;
}

CommandRunner& DefaultCommandRunner() {
  static SystemCommandRunner runner;
  return runner;
}

}  // namespace probes

bool RunConsoleCommand(const probes::CommandLine& command, QVStringBuffer& output,
                       probes::CommandRunner& runner, const probes::CancelCheck& cancel) {
  std::string text;
  if (!runner.Run(command, text, cancel)) return false;
  // Appends to what the buffer holds, and leaves it untouched when the command did not start.
  output.Append(text);
  return true;
}
