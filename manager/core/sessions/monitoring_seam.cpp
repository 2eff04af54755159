/*
 * Returns the installed seam or, when there is none, a default object built on the first call.
 */
#include "manager/core/sessions/monitoring_seam.h"

#include "qvplatform/process_seam.h"

namespace {

platform::ProcessSeam<MonitoringSeam> g_monitoring;

}  // namespace

MonitoringSeam& Monitoring() {
  static MonitoringSeam built_in;
  return g_monitoring.Or(built_in);
}

MonitoringSeam* InstallMonitoring(MonitoringSeam* seam) { return g_monitoring.Install(seam); }
