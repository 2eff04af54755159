// What the manager says on its output, as the run reads it: whole lines, the last of them kept for
// a failure's report, and the lines the run waits for (manager/app/console_reports.h says them):
// the start of the request service ("QVSdkManager: <type> service on port <port>") or its failure
// ("QVSdkManager: the request service did not start", its reason on the line before), and the
// outcome of a user's login (a line naming the user; a success in the words of one, in the
// installation's language: "登录成功" in UTF-8 or code page 936, "登錄成功" in UTF-8 or code page
// 936 or 950, " logged in"; a refusal's words, "登录失败" and the rest, decide where both are there), and
// the end's last log line ("QVSdkManager: SDKM039...").
//
// Threads: one at a time.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class ServiceStart { kUnknown, kStarted, kFailed };

class ManagerOutput {
 public:
  static constexpr size_t kKeptLines = 40;

  // The user whose login outcome the run waits for; empty: none.
  explicit ManagerOutput(std::string login_name = {}) : login_name_(std::move(login_name)) {}

  // Takes bytes of the output; returns the lines they completed, each with its line end.
  std::vector<std::string> Feed(std::string_view bytes);
  // The rest of a last line without its end, once the output has ended ("" when none).
  std::string TakeUnfinishedLine();

  ServiceStart service_start() const { return service_start_; }
  // The line before the failure's, which says why.
  const std::string& service_failure_reason() const { return service_failure_reason_; }
  bool login_said() const { return login_said_.has_value(); }
  bool login_succeeded() const { return login_said_.value_or(false); }
  // The manager said its end: no login it reads can come any more.
  bool end_said() const { return end_said_; }
  // The last lines, the oldest first, without their line ends.
  const std::deque<std::string>& last_lines() const { return last_lines_; }

 private:
  void Note(const std::string& line);

  std::string login_name_;
  std::string unfinished_;
  std::deque<std::string> last_lines_;
  ServiceStart service_start_ = ServiceStart::kUnknown;
  std::string service_failure_reason_;
  std::optional<bool> login_said_;
  bool end_said_ = false;
};
