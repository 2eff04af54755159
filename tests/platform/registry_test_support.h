// Test support of the registry tests: a capture of the platform log, a registry installed as the
// process's registry for one scope, whole-file reads and writes, the damaged copies a folder
// holds, and values printed as their texts in failures.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "qvplatform/log.h"
#include "qvplatform/process_seam.h"
#include "qvplatform/registry.h"

namespace platform {

// Values as their texts in test failures.
inline void PrintTo(const RegValue& value, std::ostream* out) {
  *out << '{' << testing::PrintToString(value.name) << ", "
       << (value.type == RegType::kDword ? "dword " + std::to_string(value.dword)
                                         : "sz " + testing::PrintToString(value.text))
       << '}';
}

}  // namespace platform

namespace registry_test {

// Collects the error and warning lines of the platform log while it lives.
class LogCapture {
 public:
  LogCapture() {
    previous_ = platform::SetLogSink(
        [this](platform::LogLevel, std::string_view text) { lines_.emplace_back(text); });
  }
  ~LogCapture() { platform::SetLogSink(previous_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<std::string>& lines() const { return lines_; }
  bool Contains(std::string_view part) const {
    for (const std::string& line : lines_) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }

 private:
  platform::LogSink previous_;
  std::vector<std::string> lines_;
};

class ScopedProcessRegistry : public platform::ScopedSeam<platform::Registry> {
 public:
  explicit ScopedProcessRegistry(platform::Registry* registry)
      : ScopedSeam(&platform::SetProcessRegistry, registry) {}
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // The mode the registry writes, whatever the umask.
  std::filesystem::permissions(
      path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// The names of the copies "<file>.damaged-..." that the registry kept in folder, sorted.
inline std::vector<std::string> DamagedCopies(const std::string& folder, const std::string& file) {
  std::vector<std::string> names;
  const std::string prefix = file + ".damaged-";
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace registry_test
