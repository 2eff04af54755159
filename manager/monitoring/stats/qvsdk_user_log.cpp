/*
 * Collects request statistics from callers and runs uploads and time-out checks on one background
 * thread. Callers add figures directly or store a trace text and set an event; the thread waits
 * for the events and does the slow work, so the caller does not wait for it. The lock guards the
 * trace text and the thread's start and stop. An adapter passes the sessions' monitoring calls on
 * to the process-wide instance. Starting works once, and not after a stop.
 */
#include "manager/monitoring/stats/qvsdk_user_log.h"

#include <atomic>
#include <exception>
#include <limits>
#include <vector>

#include "framework/types/t_exception.h"
#include "manager/core/sessions/monitoring_seam.h"
#include "manager/monitoring/stats/statistics_upload.h"
#include "manager/monitoring/stats/system_statistics_environment.h"
#include "manager/monitoring/stats/timeout_check.h"

namespace {

// Indexes of the thread's events in its wait, in order of precedence.
enum ThreadEvent : uint32_t { kStop = 0, kUpload = 1, kTimeout = 2 };

// The sessions' seam over the process's statistics; the system check goes on to the seam that
// was installed before.
class StatisticsMonitoring : public MonitoringSeam {
 public:
  void SetNext(MonitoringSeam* next) { next_.store(next); }

  void RunSystemCheck() override {
    if (MonitoringSeam* next = next_.load()) next->RunSystemCheck();
  }
  void AddRequest(const std::string& cornbr, const std::string& lgnnam) override {
    QVSdkUserLog::Instance().AddRequest(cornbr, lgnnam);
  }
  // Larger counts are held at the 32-bit maximum, since a plain cast would wrap: 5000000000 bytes
  // would be counted as 705032704 instead of 4294967295.
  void AddBytes(const std::string& cornbr, const std::string& lgnnam, uint64_t bytes) override {
    constexpr uint64_t kMost = std::numeric_limits<uint32_t>::max();
    QVSdkUserLog::Instance().AddBytes(cornbr, lgnnam,
                                      static_cast<uint32_t>(bytes < kMost ? bytes : kMost));
  }
  void AddFailure(const std::string& cornbr, const std::string& lgnnam, const std::string& funnam,
                  const std::string& error) override {
    QVSdkUserLog::Instance().AddFailure(cornbr, lgnnam, funnam, error);
  }
  void AddQueueBusy(const std::string& cornbr, const std::string& lgnnam) override {
    QVSdkUserLog::Instance().AddQueueBusy(cornbr, lgnnam);
  }
  void AddQueueFull(const std::string& cornbr, const std::string& lgnnam) override {
    QVSdkUserLog::Instance().AddQueueFull(cornbr, lgnnam);
  }

 private:
  std::atomic<MonitoringSeam*> next_{nullptr};
};

}  // namespace

QVSdkUserLog::QVSdkUserLog(std::unique_ptr<StatisticsEnvironment> environment,
                           UserStatistics::TimeOfDay time_of_day)
    : environment_(std::move(environment)), statistics_(std::move(time_of_day)) {}

// The thread works on this object's members, so it must have ended before they are destroyed.
QVSdkUserLog::~QVSdkUserLog() { Stop(); }

void QVSdkUserLog::Stop() {
  std::thread thread;
  {
    std::lock_guard guard(lock_);
    started_ = true;  // a stopped log never starts
    terminate_.store(true);
    stop_event_.Set();
    // The thread is taken out under the lock but joined after its release, because the worker
    // takes the same lock to read the trace text and a join inside would deadlock. A later call
    // finds no thread to join. The join lasts until a running upload or check has finished.
    thread.swap(thread_);
  }
  if (thread.joinable()) thread.join();
}

QVSdkUserLog& QVSdkUserLog::Instance() {
  // Never destroyed: the thread may be in a post when the process ends.
  static QVSdkUserLog* const instance =
      new QVSdkUserLog(std::make_unique<SystemStatisticsEnvironment>());
  return *instance;
}

void QVSdkUserLog::Start(uint32_t main_thread_id) {
  std::lock_guard guard(lock_);
  if (started_) return;
  started_ = true;
  // Stored before the thread is created, so Execute can read it without the lock.
  main_thread_id_ = main_thread_id;
  thread_ = std::thread([this] { Execute(); });
}

void QVSdkUserLog::SetTraceText(const std::string& text) {
  std::lock_guard guard(lock_);
  trace_text_ = text;
}

// Returns a copy, so the lock is not held while an upload or a check works through the text.
std::string QVSdkUserLog::TraceText() const {
  std::lock_guard guard(lock_);
  return trace_text_;
}

// The text is stored before the event is set, so the woken thread finds it. Both triggers share
// this one text, and the job uses whatever was stored last when it begins.
void QVSdkUserLog::TriggerUpload(const std::string& trace_text) {
  SetTraceText(trace_text);
  upload_event_.Set();
}

void QVSdkUserLog::TriggerTimeoutCheck(const std::string& trace_text) {
  SetTraceText(trace_text);
  timeout_event_.Set();
}

void QVSdkUserLog::AddRequest(const std::string& cornbr, const std::string& lgnnam) {
  statistics_.AddRequest(cornbr, lgnnam);
}

void QVSdkUserLog::AddBytes(const std::string& cornbr, const std::string& lgnnam, uint32_t bytes) {
  statistics_.AddBytes(cornbr, lgnnam, bytes);
}

void QVSdkUserLog::AddFailure(const std::string& cornbr, const std::string& lgnnam,
                              const std::string& funnam, const std::string& error) {
  statistics_.AddFailure(cornbr, lgnnam, funnam, error);
}

void QVSdkUserLog::AddQueueBusy(const std::string& cornbr, const std::string& lgnnam) {
  statistics_.AddQueueBusy(cornbr, lgnnam);
}

void QVSdkUserLog::AddQueueFull(const std::string& cornbr, const std::string& lgnnam) {
  statistics_.AddQueueFull(cornbr, lgnnam);
}

std::string QVSdkUserLog::GetMacAddress() { return FirstAdapterAddress(); }

void QVSdkUserLog::Upload() { UploadStatistics(statistics_, TraceText(), *environment_); }

// A TException ends this check without a log entry, though lines already written stay; other
// exceptions go on to Execute.
void QVSdkUserLog::CheckTimeouts() {
  try {
    for (const std::string& line : TimedOutRequests(TraceText(), environment_->Now())) {
      environment_->WriteTraceLog(line, 0);
    }
  } catch (const TException&) {
    // The next trigger checks again.
  }
}

// A failure to attach is logged, and the thread still serves its triggers.
void QVSdkUserLog::Execute() {
  try {
    environment_->AttachToMainThread(main_thread_id_);
  } catch (const TException& e) {
    environment_->WriteSysLog("Collect runtime log fail#3:" + e.GetMessage(), 1);
  }
  while (!terminate_.load()) {
    const uint32_t which =
        platform::WaitForAny({&stop_event_, &upload_event_, &timeout_event_}, platform::kInfinite);
    // Any result other than the two jobs ends the thread, be it the stop event or an unexpected
    // answer from the wait.
    if (which != kUpload && which != kTimeout) break;
    // Caught inside the loop, so that a failed job costs only itself; an exception leaving the
    // thread's function would end the process.
    try {
      if (which == kUpload) {
        Upload();
      } else {
        CheckTimeouts();
      }
    } catch (const TException& e) {
      environment_->WriteSysLog("Collect runtime log fail#3:" + e.GetMessage(), 1);
    } catch (const std::exception& e) {
      environment_->WriteSysLog(std::string("Collect runtime log fail#3:") + e.what(), 1);
    }
  }
}

MonitoringSeam* InstallStatisticsMonitoring() {
  static StatisticsMonitoring seam;
  MonitoringSeam* previous = InstallMonitoring(&seam);
  // When this seam was already the installed one, it must not become its own successor, or
  // RunSystemCheck would call itself without end.
  seam.SetNext(previous != &seam ? previous : nullptr);
  return previous;
}
