// The main form's commands that hand an address to the desktop's opener: the developer guide and
// this year's system log.
//
// The developer guide opens the bank's DevelopGuideURL (system parameters, section QVSDK) once a
// user has logged in, but only an http or https address: the table comes from the bank, and the
// desktop's opener would start whatever program a local file or another scheme names.
//
// Threads: any; DevelopGuideAddress reads the system parameters made at the first login.
#pragma once

#include <string>

#include "manager/core/logs/log_time.h"

namespace manager {

// The built-in address of the developer guide.
inline constexpr char kBuiltInDevelopGuide[] = "https://www.qvbank.example/qvsdk/develop-guide/";

// The guide's address for the bank's DevelopGuideURL: that value trimmed of blanks when it is an
// http or https address, else the built-in one.
std::string DevelopGuideAddressOf(const std::string& bank_value);
// The same for the system parameters, once a login has made them (before: the built-in one).
std::string DevelopGuideAddress();

// This year's system log, GetLogFolder("QVSDK") + yyyy + "\SysLog.txt", as a Linux path.
std::string SystemLogPath(LogClock::time_point now = LogClock::now());

}  // namespace manager
