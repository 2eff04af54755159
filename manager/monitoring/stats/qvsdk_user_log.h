// QVSdkUserLog: the manager's run-statistics thread, one per process. The request service reports
// every request of a logged-in user through the Add operations (while the statistics switch
// ONOROFF is "ON"); the main form's run clock triggers the upload (statistics_upload.h) every
// INTERVAL minutes and the check for requests running over 120 seconds (timeout_check.h) every
// 120 seconds, each handing in the business module's current trace text. Both steps run on this
// thread, so neither the request threads nor the main thread wait for the network.
//
// Lifecycle: made with the thread not running; Start (once) attaches the thread to the main
// thread's store container and lets it run. Until then the Add operations already count. The
// thread waits without a time limit for the stop, upload and time-out events (automatic reset,
// in that order of precedence); triggers arriving while a step runs merge into one later run of
// that step. A failure of a step (TException or another exception) is written to SysLog.txt and
// the thread waits for the next trigger, so one bad upload never ends the collection. The
// process's instance is never destroyed; Stop (or the destructor) ends and joins its thread.
//
// Threads: Add operations from any thread at once; Start and the triggers from the main thread.
// The statistics and the trace text are guarded.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "manager/monitoring/stats/statistics_environment.h"
#include "manager/monitoring/stats/user_statistics.h"
#include "qvplatform/threads.h"

class MonitoringSeam;

class QVSdkUserLog {
 public:
  explicit QVSdkUserLog(std::unique_ptr<StatisticsEnvironment> environment,
                        UserStatistics::TimeOfDay time_of_day = UserStatistics::LocalTimeOfDay);
  QVSdkUserLog(const QVSdkUserLog&) = delete;
  QVSdkUserLog& operator=(const QVSdkUserLog&) = delete;
  ~QVSdkUserLog();

  // The process's instance, on the system's environment (QVCom through g_QVCom at each post).
  static QVSdkUserLog& Instance();

  // First call: keeps the id and starts the thread; later calls do nothing.
  void Start(uint32_t main_thread_id);
  // Ends the thread and waits for it (a running upload finishes first), before the program frees
  // what the thread uses; the Add operations go on counting. Later triggers do nothing.
  void Stop();
  void TriggerUpload(const std::string& trace_text);
  void TriggerTimeoutCheck(const std::string& trace_text);

  void AddRequest(const std::string& cornbr, const std::string& lgnnam);
  void AddBytes(const std::string& cornbr, const std::string& lgnnam, uint32_t bytes);
  void AddFailure(const std::string& cornbr, const std::string& lgnnam, const std::string& funnam,
                  const std::string& error);
  void AddQueueBusy(const std::string& cornbr, const std::string& lgnnam);
  void AddQueueFull(const std::string& cornbr, const std::string& lgnnam);

  // The steps of the thread, also callable directly (tests).
  void Upload();
  void CheckTimeouts();

  // The first network adapter's hardware address, 12 upper-case hexadecimal digits ("" when
  // none can be read), as the upload sends it in MACADR.
  static std::string GetMacAddress();

  UserStatistics& Statistics() { return statistics_; }
  std::string TraceText() const;

 private:
  void Execute();
  void SetTraceText(const std::string& text);

  std::unique_ptr<StatisticsEnvironment> environment_;
  UserStatistics statistics_;
  uint32_t main_thread_id_ = 0;
  std::atomic<bool> terminate_{false};
  bool started_ = false;  // guarded by lock_
  platform::Event stop_event_{platform::EventReset::kAutomatic, false};
  platform::Event upload_event_{platform::EventReset::kAutomatic, false};
  platform::Event timeout_event_{platform::EventReset::kAutomatic, false};
  mutable std::mutex lock_;  // the trace text and the thread's start
  std::string trace_text_;
  std::thread thread_;
};

// Installs the process's statistics as the sessions' monitoring seam: the Add operations go to
// QVSdkUserLog::Instance(), the system-check request to the seam installed before (when there is
// one). Returns that earlier seam.
MonitoringSeam* InstallStatisticsMonitoring();
