// The seam of the monitoring threads that the sessions call: the system check, run on its own
// schedule after a failed login, and the per-user statistics of the requests. The default
// implementation counts nothing and runs no check; the monitoring subsystem installs its own.
//
// Threads: called from session and service threads at once; an implementation is thread-safe.
#pragma once

#include <cstdint>
#include <string>

class MonitoringSeam {
 public:
  virtual ~MonitoringSeam() = default;

  // Asks the system check to run when it is due (manual flag off, no result window).
  virtual void RunSystemCheck() {}
  virtual void AddRequest(const std::string& /*cornbr*/, const std::string& /*lgnnam*/) {}
  virtual void AddBytes(const std::string& /*cornbr*/, const std::string& /*lgnnam*/,
                        uint64_t /*bytes*/) {}
  virtual void AddFailure(const std::string& /*cornbr*/, const std::string& /*lgnnam*/,
                          const std::string& /*funnam*/, const std::string& /*error*/) {}
  virtual void AddQueueBusy(const std::string& /*cornbr*/, const std::string& /*lgnnam*/) {}
  virtual void AddQueueFull(const std::string& /*cornbr*/, const std::string& /*lgnnam*/) {}
};

// The process's seam: the installed one, else the default. Install takes no ownership (null puts
// the default back) and returns the one it replaces.
MonitoringSeam& Monitoring();
MonitoringSeam* InstallMonitoring(MonitoringSeam* seam);
