// The options the main form reads when it is made: the automatic lock (the switch AutoLock, every
// AutoLockTime minutes; a time that is not a positive whole number leaves it off), and the
// run-information and run-status panels (the switches RunInfo and RunStatus), each switch read
// as the settings form shows it (manager/core/options/option_switches.h).
#pragma once

#include <cstdint>
#include <string>

#include "manager/core/options/manager_options.h"
#include "manager/core/options/option_switches.h"

struct MainFormOptions {
  bool auto_lock = false;
  uint32_t auto_lock_ms = 0;  // 0: the auto-lock timer stays off
  bool run_info = true;
  bool run_status = true;
};

// option: an option's text by name ("" when absent).
template <class OptionReader>
MainFormOptions ReadMainFormOptions(OptionReader option);

// AutoLockTime's minutes as milliseconds; 0 for a text that is no positive whole number.
uint32_t AutoLockInterval(const std::string& minutes);

template <class OptionReader>
MainFormOptions ReadMainFormOptions(OptionReader option) {
  MainFormOptions options;
  options.auto_lock = manager::SwitchOn(manager::kOptAutoLock, option(manager::kOptAutoLock));
  options.auto_lock_ms =
      options.auto_lock ? AutoLockInterval(option(manager::kOptAutoLockTime)) : 0;
  options.run_info = manager::SwitchOn(manager::kOptRunInfo, option(manager::kOptRunInfo));
  options.run_status = manager::SwitchOn(manager::kOptRunStatus, option(manager::kOptRunStatus));
  return options;
}
