// The manager's two monitoring threads as the program runs them beside its main form: the system
// check (a session whose login failed asks it for an automatic run) and the run statistics (the
// sessions report their users' requests into them; the run clock triggers their upload and the
// check for requests running too long). Start starts both with the calling thread as the main
// thread; StopStatistics ends the statistics thread, which posts through QVCom, before the
// loader's objects go; the destructor frees the system check and puts the monitoring seam back.
//
// Threads: the main thread.
#pragma once

#include <memory>

#include "manager/monitoring/stats/main_form_timers.h"

class MainFormCore;
class MonitoringSeam;
class SystemCheckMonitoring;

class ManagerMonitors {
 public:
  // statistics: whether the statistics run (the loader made what they need).
  ManagerMonitors(MainFormCore& form, bool statistics);
  ~ManagerMonitors();
  ManagerMonitors(const ManagerMonitors&) = delete;
  ManagerMonitors& operator=(const ManagerMonitors&) = delete;

  void Start();
  void StopStatistics();
  bool Statistics() const { return statistics_; }
  // What the main form's timers read and drive.
  MainFormTimerSources TimerSources();

 private:
  MainFormCore& form_;
  const bool statistics_;
  bool started_ = false;
  bool statistics_stopped_ = false;
  std::unique_ptr<SystemCheckMonitoring> monitoring_;
  MonitoringSeam* previous_ = nullptr;
};
