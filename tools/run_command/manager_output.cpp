#include "tools/run_command/manager_output.h"

#include <array>

namespace {

constexpr std::string_view kSpeaker = "QVSdkManager: ";
constexpr std::string_view kServiceFailed = "QVSdkManager: the request service did not start";
constexpr std::string_view kServiceStarted = " service on port ";
constexpr std::string_view kEnded = "QVSdkManager: SDKM039";
// "登录成功" (logged in) in UTF-8 and in code page 936, as the terminal's character set has it.
constexpr std::array<std::string_view, 3> kLoginSucceeded = {
    "\xe7\x99\xbb\xe5\xbd\x95\xe6\x88\x90\xe5\x8a\x9f", "\xb5\xc7\xc2\xbc\xb3\xc9\xb9\xa6",
    " logged in"};

bool Has(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

}  // namespace

std::vector<std::string> ManagerOutput::Feed(std::string_view bytes) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < bytes.size();) {
    const size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) {
      unfinished_.append(bytes.substr(start));
      break;
    }
    unfinished_.append(bytes.substr(start, end + 1 - start));
    start = end + 1;
    lines.push_back(std::move(unfinished_));
    unfinished_.clear();
    std::string line = lines.back();
    line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Note(line);
  }
  return lines;
}

std::string ManagerOutput::TakeUnfinishedLine() {
  std::string rest = std::move(unfinished_);
  unfinished_.clear();
  if (!rest.empty()) Note(rest);
  return rest;
}

void ManagerOutput::Note(const std::string& line) {
  if (service_start_ == ServiceStart::kUnknown) {
    if (line.rfind(kServiceFailed, 0) == 0) {
      service_start_ = ServiceStart::kFailed;
      if (!last_lines_.empty()) service_failure_reason_ = last_lines_.back();
    } else if (Has(line, kSpeaker) && Has(line, kServiceStarted)) {
      service_start_ = ServiceStart::kStarted;
    }
  }
  if (!login_said_ && !login_name_.empty()) {
    const size_t speaker = line.find(kSpeaker);
    if (speaker != std::string::npos && Has(line.substr(speaker), login_name_)) {
      bool succeeded = false;
      for (const std::string_view said : kLoginSucceeded) succeeded = succeeded || Has(line, said);
      login_said_ = succeeded;
    }
  }
  if (line.rfind(kEnded, 0) == 0) end_said_ = true;
  last_lines_.push_back(line);
  if (last_lines_.size() > kKeptLines) last_lines_.pop_front();
}
