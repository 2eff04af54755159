// Doubles shared by the tools' tests: a readable log-entry decoder and a file system that fails
// chosen calls.
#pragma once

#include <ctime>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "manager/core/logs/log_entry_decoder.h"
#include "manager/core/logs/log_time.h"
#include "qvplatform/file_system.h"

namespace tools_test {

// Decodes a line into "[line]" followed by a zero byte and bytes that must never be used.
class BracketDecoder : public manager::LogEntryDecoder {
 public:
  std::string DecryptText(const std::string& line) override {
    return "[" + line + "]" + std::string(1, '\0') + "after zero";
  }
};

// Fails every new file, append, read or new folder whose path the predicate picks.
class FailingFileSystem : public platform::ForwardingFileSystem {
 public:
  using Pick = std::function<bool(std::string_view path)>;
  explicit FailingFileSystem(Pick pick)
      : ForwardingFileSystem(platform::DefaultFileSystem()), pick_(std::move(pick)) {}

  platform::FsStatus WriteNewFile(std::string_view path, std::string_view contents,
                                  int mode) override {
    if (pick_(path)) return Failure(path);
    return ForwardingFileSystem::WriteNewFile(path, contents, mode);
  }
  platform::FsStatus AppendFile(std::string_view path, std::string_view contents) override {
    if (pick_(path)) return Failure(path);
    return ForwardingFileSystem::AppendFile(path, contents);
  }
  platform::FsStatus CreateFolder(std::string_view path) override {
    if (pick_(path)) return Failure(path);
    return ForwardingFileSystem::CreateFolder(path);
  }
  platform::FsStatus ReadFileRange(std::string_view path, uint64_t offset, size_t length,
                                   std::string* contents) override {
    if (pick_(path)) return Failure(path);
    return ForwardingFileSystem::ReadFileRange(path, offset, length, contents);
  }

 private:
  static platform::FsStatus Failure(std::string_view path) {
    return platform::FsStatus::Error(std::string(path) + ": injected failure");
  }
  Pick pick_;
};

// 2026-03-05 at noon, local time: the day "20260305" of the year folder "2026".
inline manager::LogClock::time_point FixedDay() {
  std::tm day{};
  day.tm_year = 2026 - 1900;
  day.tm_mon = 2;
  day.tm_mday = 5;
  day.tm_hour = 12;
  day.tm_isdst = -1;
  return manager::LogClock::from_time_t(std::mktime(&day));
}

inline bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace tools_test
