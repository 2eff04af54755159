// The desktop's opener of a test (framework/system/shell_open.h): it records the addresses it is
// handed and opens nothing, answering as set (opened, by default); installed for its lifetime,
// the opener before put back at its end.
//
// Threads: any thread may open through it.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "framework/system/shell_open.h"

namespace qvtest {

class RecordingOpener final : public ShellOpener {
 public:
  RecordingOpener() : previous_(InstallShellOpener(this)) {}
  ~RecordingOpener() override { InstallShellOpener(previous_); }
  RecordingOpener(const RecordingOpener&) = delete;
  RecordingOpener& operator=(const RecordingOpener&) = delete;

  bool Open(const std::string& address) override {
    std::lock_guard<std::mutex> lock(mutex_);
    opened_.push_back(address);
    return opens_;
  }
  // What later opens answer: false plays a desktop without a program for the address.
  void SetOpens(bool opens) {
    std::lock_guard<std::mutex> lock(mutex_);
    opens_ = opens;
  }
  std::vector<std::string> opened() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return opened_;
  }

 private:
  ShellOpener* previous_;
  mutable std::mutex mutex_;
  std::vector<std::string> opened_;
  bool opens_ = true;
};

}  // namespace qvtest
