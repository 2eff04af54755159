/*
 * Forwards each figure to the matching getter of a live QVSdkMain and keeps no copy, so two reads
 * can see different moments; the session must outlive the adapter, which holds only a reference.
 */
#include "manager/monitoring/stats/session_figures.h"

#include "manager/core/sessions/qvsdk_main.h"

int32_t QVSdkMainFigures::RequestCount() const { return session_.GetRequestCount(); }
int32_t QVSdkMainFigures::FailureCount() const { return session_.GetFailureCount(); }
double QVSdkMainFigures::RequestBytes() const { return session_.GetRequestBytes(); }
std::string QVSdkMainFigures::CurrentFunction() const { return session_.GetCurrentFunction(); }
std::string QVSdkMainFigures::StatusText() const { return session_.GetStatusText(); }
int32_t QVSdkMainFigures::QueueCount() const { return session_.GetQueueCount(); }
std::vector<QueuedRequestInfo> QVSdkMainFigures::QueueSnapshot() const {
  return session_.GetQueue().GetItemInfo();
}
