// The system check's part of the sessions' monitoring seam: a failed login asks the process's
// system check for an automatic run; the statistics calls pass on to the seam that was installed
// before (the statistics collector's, or the built-in one that counts nothing).
//
// The program installs it once the check thread has started and the statistics seam is in place:
//   SystemCheckMonitoring monitoring(Monitoring());
//   InstallMonitoring(&monitoring);
// and puts the previous seam back (InstallMonitoring) before either goes away.
#pragma once

#include <cstdint>
#include <string>

#include "manager/core/sessions/monitoring_seam.h"

class SystemCheckMonitoring final : public MonitoringSeam {
 public:
  // next: not owned; must outlive this seam.
  explicit SystemCheckMonitoring(MonitoringSeam& next) : next_(next) {}

  void RunSystemCheck() override;
  void AddRequest(const std::string& cornbr, const std::string& lgnnam) override {
    next_.AddRequest(cornbr, lgnnam);
  }
  void AddBytes(const std::string& cornbr, const std::string& lgnnam, uint64_t bytes) override {
    next_.AddBytes(cornbr, lgnnam, bytes);
  }
  void AddFailure(const std::string& cornbr, const std::string& lgnnam, const std::string& funnam,
                  const std::string& error) override {
    next_.AddFailure(cornbr, lgnnam, funnam, error);
  }
  void AddQueueBusy(const std::string& cornbr, const std::string& lgnnam) override {
    next_.AddQueueBusy(cornbr, lgnnam);
  }
  void AddQueueFull(const std::string& cornbr, const std::string& lgnnam) override {
    next_.AddQueueFull(cornbr, lgnnam);
  }

 private:
  MonitoringSeam& next_;
};
