#include "tools/run_command/manager_output.h"

#include <algorithm>
#include <iterator>

#include "qvplatform/chinese_variants.h"
#include "qvplatform/text_convert.h"

namespace {

constexpr std::string_view kSpeaker = "QVSdkManager: ";
constexpr std::string_view kServiceFailed = "QVSdkManager: the request service did not start";
constexpr std::string_view kServiceStarted = " service on port ";
constexpr std::string_view kEnded = "QVSdkManager: SDKM039";

// The words of a login's outcome in the manager's messages, as its Simplified Chinese rows have
// them (in UTF-8): "登录成功" (logged in), "登录失败" (the login failed). A Traditional Chinese
// installation says them as the messages' conversion makes them ("登錄成功"); each in UTF-8 or in
// the system's code page (936, which holds both forms, or 950 for the traditional ones), as the
// terminal's character set has it.
constexpr std::string_view kSucceededWords = "\xe7\x99\xbb\xe5\xbd\x95\xe6\x88\x90\xe5\x8a\x9f";
constexpr std::string_view kFailedWords = "\xe7\x99\xbb\xe5\xbd\x95\xe5\xa4\xb1\xe8\xb4\xa5";
// The English installation's words ("The user %1 logged in", "The login of the user %1 failed",
// "The user %1 is not logged in").
constexpr std::string_view kSucceededEnglish[] = {" logged in"};
constexpr std::string_view kFailedEnglish[] = {" failed", " not logged in"};

struct OutcomeWords {
  std::vector<std::string> succeeded;
  std::vector<std::string> failed;
};

// Each Chinese phrase in the five ways the manager's lines may carry it.
void AddChineseForms(std::string_view simplified_utf8, std::vector<std::string>& forms) {
  forms.emplace_back(simplified_utf8);
  forms.push_back(
      platform::ConvertText(simplified_utf8, platform::kCodePageUtf8, platform::kCodePageGbk));
  forms.push_back(platform::ToTraditionalChinese(simplified_utf8, platform::kCodePageUtf8,
                                                 platform::kCodePageUtf8));
  forms.push_back(platform::ToTraditionalChinese(simplified_utf8, platform::kCodePageUtf8,
                                                 platform::kCodePageBig5));
  forms.push_back(platform::ToTraditionalChinese(simplified_utf8, platform::kCodePageUtf8,
                                                 platform::kCodePageGbk));
}

const OutcomeWords& LoginOutcomeWords() {
  static const OutcomeWords words = [] {
    OutcomeWords made;
    AddChineseForms(kSucceededWords, made.succeeded);
    AddChineseForms(kFailedWords, made.failed);
    made.succeeded.insert(made.succeeded.end(), std::begin(kSucceededEnglish),
                          std::end(kSucceededEnglish));
    made.failed.insert(made.failed.end(), std::begin(kFailedEnglish), std::end(kFailedEnglish));
    return made;
  }();
  return words;
}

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
      // A line naming the user is the login's outcome: a success only in the words of one (a
      // refusal's words decide where both are there).
      const auto says = [&](const std::vector<std::string>& phrases) {
        return std::any_of(phrases.begin(), phrases.end(),
                           [&](const std::string& phrase) { return Has(line, phrase); });
      };
      const OutcomeWords& words = LoginOutcomeWords();
      login_said_ = says(words.succeeded) && !says(words.failed);
    }
  }
  if (line.rfind(kEnded, 0) == 0) end_said_ = true;
  last_lines_.push_back(line);
  if (last_lines_.size() > kKeptLines) last_lines_.pop_front();
}
