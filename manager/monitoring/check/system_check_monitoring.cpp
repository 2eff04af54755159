/*
 * Forwards the seam's call as an automatic request, without effect when no instance exists.
 */
#include "manager/monitoring/check/system_check_monitoring.h"

#include "manager/monitoring/check/system_check.h"

void SystemCheckMonitoring::RunSystemCheck() { QVSdkSystemCheck::RunAutomatic(); }
