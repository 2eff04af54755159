// QVSdkSystemCheck: the manager's one worker thread that checks the installation, the network
// and the bank's servers. A run is a header line with the start time, the environment checks,
// the network checks and a footer line with the end time. Two kinds of run:
// - manual: the system check form asks with its window; every result text goes to that window
//   at once (1525, then one 1526 per text, then 1527; check_messages.h);
// - automatic: a failed login asks without a window; the run happens only when CheckInterval
//   minutes (option, default "15") have passed since LastCheckTime (option, default "0",
//   milliseconds of the bank-adjusted clock), and its texts, each followed by CR LF, go to the
//   day's check log when it ends.
// Every run stores LastCheckTime at its start.
//
// Requests are served one run at a time in the thread's order. A request made while a run is in
// progress leads to one further run after it, however many were made; when a manual request is
// among them, that further run is manual, for the window of the latest manual request (an
// automatic request never takes a pending manual run away from its form). A run keeps the
// destination it started with to its end, so its 1527 always reaches its form.
//
// Lifecycle: the instance is made idle (no thread); Start begins the thread once; the destructor
// (FreeInstance for the process's instance) asks the thread to stop, ends a running program, lets
// the run finish its current step (stages stop at their next test of Terminated) and waits.
//
// Threads: Run may be called from any thread (the form's, a session's); Start, Instance and
// FreeInstance run on the main thread; everything else runs on the check thread (or, in tests
// that drive a stage alone, on the test's thread of an instance that was not started).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "framework/types/qv_string_vector.h"
#include "manager/monitoring/check/check_messages.h"
#include "manager/monitoring/check/check_services.h"
#include "qvplatform/threads.h"

class QVSdkSystemCheck {
 public:
  // The line of a program that cannot be started (not installed, or refused operand).
  static constexpr char kProgramNotStartedId[] = "SDKM271";
  // The separator line: 73 "-" and CR LF.
  static const std::string kSeparatorLine;

  explicit QVSdkSystemCheck(std::unique_ptr<syscheck::SystemCheckServices> services);
  virtual ~QVSdkSystemCheck();
  QVSdkSystemCheck(const QVSdkSystemCheck&) = delete;
  QVSdkSystemCheck& operator=(const QVSdkSystemCheck&) = delete;

  // The process's instance, made on first call (with the given services, else the program's
  // default services without a host binding; services given once it exists are dropped).
  static QVSdkSystemCheck* Instance();
  static QVSdkSystemCheck* Instance(std::unique_ptr<syscheck::SystemCheckServices> services);
  static void FreeInstance();
  // An automatic request on the process's instance, when there is one (a session's failed login).
  // Safe against a concurrent FreeInstance.
  static void RunAutomatic();

  // Begins the thread, which first attaches to the main thread's store; later calls do nothing.
  void Start(uint32_t mainThreadId);
  // Asks for a run: manual with a window (without one nothing happens), or automatic when due.
  void Run(bool manual, SystemCheckWindow* window);
  // Whether CheckInterval has passed since LastCheckTime (both read with their defaults stored).
  bool IsCheckDue();
  // Hands one result text to the destination of the current run.
  void Report(const std::string& text, bool highlight);
  // Asks the thread to end (the stages test it between their steps).
  void Terminate() { terminated_.store(true); }
  bool Terminated() const { return terminated_.load(); }

  // The stages of a run (environment_checks.cpp, network_checks.cpp).
  std::string CheckEnvironment();
  void CheckNetwork();
  void CollectServers(QVStringVector& list);
  bool PingServers(QVStringVector& list);
  bool TestServers(const QVStringVector& list);
  bool TestDownloadSpeed(const QVStringVector& list);
  bool TestMtu();
  bool CollectGateways(QVStringVector& list);
  // Reports the command line, runs it into output and reports the output when asked; false
  // (output unchanged) when it cannot be started.
  bool RunCheckCommand(const probes::CommandLine& command, std::string& output, bool reportOutput);
  // Runs the command into output (replaced); when it cannot be started, reports so (the message
  // kProgramNotStartedId with the program's name) and returns false.
  bool RunProbeCommand(const probes::CommandLine& command, std::string& output);
  // Removes CR, LF and blanks at both ends of text and returns the result.
  static std::string TrimText(std::string& text);

  // For tests that drive a stage alone on an instance that was not started: where its reports go.
  void DirectReportsTo(SystemCheckWindow* window) { SetDestination(Destination{true, window}); }

  // A window that goes away: a pending request of it is dropped, and a run in progress for it
  // goes on without posting to it. Returns once no post to the window is under way.
  void ForgetWindow(SystemCheckWindow* window);

 protected:
  // The thread body.
  virtual void Execute();

 private:
  struct Destination {
    bool manual = false;
    SystemCheckWindow* window = nullptr;
  };

  // Takes the pending request; false when there is none.
  bool TakeRequest(Destination& destination);
  void PerformRun(const Destination& destination);
  void RunStages();
  // Posts to the current run's window, when it has one.
  void Post(CheckMessage message);
  void SetDestination(const Destination& destination);
  std::string L(const std::string& id) const;

  std::unique_ptr<syscheck::SystemCheckServices> services_;
  platform::Event runEvent_{platform::EventReset::kAutomatic, false};
  platform::Event stopEvent_{platform::EventReset::kAutomatic, false};
  std::atomic<bool> terminated_{false};
  std::thread thread_;
  uint32_t mainThreadId_ = 0;
  bool started_ = false;

  std::mutex requestLock_;
  SystemCheckWindow* pendingWindow_ = nullptr;  // a manual request waiting for the thread
  bool pendingAutomatic_ = false;

  // Written by the check thread, read by it; the window is also cleared by ForgetWindow.
  std::mutex windowLock_;
  Destination destination_;
  // The check thread's own.
  std::string collected_;
};

// AppendStrings: appends every string of source to target, in order.
void AppendStrings(QVStringVector& target, const QVStringVector& source);
