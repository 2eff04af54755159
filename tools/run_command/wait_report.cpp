/*
 * Puts together, for an operator whose wait failed, the output lines the caller hands over, the
 * tails of the system logs and, for a manager that still runs, what /proc and a debugger tell of
 * its threads. ReportWhy joins these in that order; SystemLogErrorLines searches the same logs but
 * returns the matching lines in their own bytes, while the report's log lines are converted to
 * UTF-8. Nothing is kept between calls, and a file that does not open only leaves its part of the
 * text empty.
 */
#include "tools/run_command/wait_report.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "qvplatform/child_process.h"
#include "qvplatform/text_convert.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kSystemLogLines = 30;
constexpr std::string_view kErrorMark = "[\xb4\xed\xce\xf3]";  // "[错误]" in code page 936
// A debugger's attach to a large program under load takes a few seconds; one that takes far longer
// will not help the operator, who waits for the run's end.
constexpr std::chrono::seconds kStacksLimit(20);

// "Log" is joined without a separator, so install_dir must end in a slash: "/opt/qv/" gives
// "/opt/qv/Log". A folder that does not open gives an empty list. The listing has no set order,
// hence the sort.
std::vector<std::string> SystemLogs(const std::string& install_dir) {
  std::vector<std::string> logs;
  std::error_code unreadable;
  for (const auto& folder : fs::directory_iterator(install_dir + "Log", unreadable)) {
    const fs::path log = folder.path() / "SysLog.txt";
    if (fs::is_regular_file(log, unreadable)) logs.push_back(log.string());
  }
  std::sort(logs.begin(), logs.end());
  return logs;
}

std::string FirstLineOf(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// Each thread's state and what it waits in, counted: "3 S futex_wait_queue".
std::string ThreadStates(pid_t pid) {
  std::map<std::string, int> counted;
  std::error_code unreadable;
  for (const auto& task :
       fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", unreadable)) {
    const std::string stat = FirstLineOf(task.path().string() + "/stat");
    // A thread's name may itself hold ") ", so the end of the name is searched from the back: "77
    // (a) b) S 1" gives S. A thread that ended since the listing reads as an empty line and counts
    // as "?".
    const size_t name_end = stat.rfind(") ");
    const std::string state = name_end == std::string::npos ? "?" : stat.substr(name_end + 2, 1);
    ++counted[state + " " + FirstLineOf(task.path().string() + "/wchan")];
  }
  std::string text;
  for (const auto& [what, count] : counted)
    text += "  " + std::to_string(count) + " " + what + "\n";
  return text;
}

std::string Stacks(pid_t pid, const std::function<bool()>& give_up, const std::string& debugger) {
  if (access(debugger.c_str(), X_OK) != 0) return {};
  platform::RunOptions options;
  options.time_limit = kStacksLimit;
  options.cancel = give_up;
  std::string said;
  const platform::RunResult result = platform::RunAndWait(
      debugger,
      {"gdb", "-p", std::to_string(pid), "-batch", "-nx", "-ex", "thread apply all bt 12"}, said,
      options);
  if (result.cancelled || result.timed_out) {
    // A debugger killed while it attached may leave the manager stopped: its attach's SIGSTOP
    // still pending, or a stop in effect. The manager is to end as asked, not to wait.
    kill(pid, SIGCONT);
    return result.cancelled ? "  (given up: the run stops)\n"
                            : "  (none within " + std::to_string(kStacksLimit.count()) + " s)\n";
  }
  std::istringstream lines(said);
  std::string text;
  for (std::string line; std::getline(lines, line);) {
    // Only thread headings and frames are kept, each cut to 200 bytes. When gdb printed none, the
    // text stays empty and ReportWhy leaves the heading out too.
    if (line.rfind("Thread", 0) == 0 || line.rfind("#", 0) == 0) text += line.substr(0, 200) + "\n";
  }
  return text;
}

}  // namespace

std::string ReportWhy(const ManagerOutput& output, const std::string& install_dir, pid_t manager,
                      const std::function<bool()>& give_up, const std::string& debugger) {
  std::string report;
  if (!output.last_lines().empty()) {
    report += "--- the manager's last output:\n";
    for (const std::string& line : output.last_lines()) report += line + "\n";
  }
  for (const std::string& log : SystemLogs(install_dir)) {
    std::ifstream in(log, std::ios::binary);
    std::deque<std::string> tail;
    for (std::string line; std::getline(in, line);) {
      tail.push_back(std::move(line));
      // At most the last 30 lines are held, however long the log: of 100 lines, 71 to 100 remain.
      if (tail.size() > kSystemLogLines) tail.pop_front();
    }
    report += "--- the end of " + log + ":\n";
    for (const std::string& line : tail) {
      report += platform::ConvertText(line, platform::kCodePageGbk, platform::kCodePageUtf8) + "\n";
    }
  }
  if (manager > 0 && fs::exists("/proc/" + std::to_string(manager))) {
    // The states are read before the debugger runs, since its attach stops the threads and would
    // change them.
    report += "--- the manager's threads (how many, state, wait):\n" + ThreadStates(manager);
    const std::string stacks = Stacks(manager, give_up, debugger);
    if (!stacks.empty()) report += "--- the manager's stacks:\n" + stacks;
  }
  return report;
}

std::vector<std::string> SystemLogErrorLines(const std::string& install_dir) {
  std::vector<std::string> errors;
  for (const std::string& log : SystemLogs(install_dir)) {
    std::ifstream in(log, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      // The mark is compared as code page 936 bytes, before any conversion, and counts only at the
      // start of a line.
      if (line.rfind(kErrorMark, 0) == 0) errors.push_back(line);
    }
  }
  return errors;
}
