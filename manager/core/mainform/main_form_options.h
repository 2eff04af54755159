// The options the main form reads when it is made: the automatic lock (AutoLock exactly "TRUE",
// every AutoLockTime minutes; a time that is not a positive whole number leaves it off), and the
// run-information and run-status panels, on when their option is "TRUE" or empty.
#pragma once

#include <cstdint>
#include <string>

struct MainFormOptions {
  bool auto_lock = false;
  uint32_t auto_lock_ms = 0;  // 0: the auto-lock timer stays off
  bool run_info = true;
  bool run_status = true;
};

// option: an option's text by name ("" when absent).
template <class OptionReader>
MainFormOptions ReadMainFormOptions(OptionReader option);

// Whether an option that is on by default is on: "TRUE" or empty.
bool OnUnlessSet(const std::string& value);
// AutoLockTime's minutes as milliseconds; 0 for a text that is no positive whole number.
uint32_t AutoLockInterval(const std::string& minutes);

template <class OptionReader>
MainFormOptions ReadMainFormOptions(OptionReader option) {
  MainFormOptions options;
  options.auto_lock = option("AutoLock") == "TRUE";
  options.auto_lock_ms = options.auto_lock ? AutoLockInterval(option("AutoLockTime")) : 0;
  options.run_info = OnUnlessSet(option("RunInfo"));
  options.run_status = OnUnlessSet(option("RunStatus"));
  return options;
}
