/*
 * Starts the system check and, where wanted, the statistics beside one main form, and takes both
 * down again in the destructor. Start works once; the flags let the owner call StopStatistics
 * early and the destructor call it again without a second stop.
 */
#include "manager/app/manager_monitors.h"

#include "framework/bindings/t_qv_com.h"
#include "manager/core/mainform/main_form_core.h"
#include "manager/core/sessions/monitoring_seam.h"
#include "manager/monitoring/check/system_check.h"
#include "manager/monitoring/check/system_check_monitoring.h"
#include "manager/monitoring/stats/qvsdk_user_log.h"
#include "qvplatform/threads.h"

ManagerMonitors::ManagerMonitors(MainFormCore& form, bool statistics)
    : form_(form), statistics_(statistics) {}

ManagerMonitors::~ManagerMonitors() {
  StopStatistics();
  if (!started_) return;
  QVSdkSystemCheck::FreeInstance();
  // The seam is turned back here because monitoring_ is destroyed right after this body; otherwise
  // the seam could be left pointing at a dead object.
  InstallMonitoring(previous_);
}

void ManagerMonitors::Start() {
  if (started_) return;
  started_ = true;
  MainFormCore& form = form_;
  // The callback holds a reference to the form, so the form must outlive the instance that the
  // destructor frees.
  QVSdkSystemCheck::Instance(std::make_unique<syscheck::ProcessCheckServices>(g_QVCom, [&form] {
    return form.Sessions().Size() > 0;
  }))->Start(platform::CurrentThreadId());
  monitoring_ = std::make_unique<SystemCheckMonitoring>(Monitoring());
  previous_ = InstallMonitoring(monitoring_.get());
  if (statistics_) {
    InstallStatisticsMonitoring();
    QVSdkUserLog::Instance().Start(platform::CurrentThreadId());
  }
}

void ManagerMonitors::StopStatistics() {
  if (!started_ || !statistics_ || statistics_stopped_) return;
  statistics_stopped_ = true;
  QVSdkUserLog::Instance().Stop();
}

MainFormTimerSources ManagerMonitors::TimerSources() {
  return SystemTimerSources(form_.Sessions(), QVSdkUserLog::Instance());
}
