// What the run tells when it stops for a wait that failed, so that the operator sees why: the
// manager's last lines, the end of each system log of the installation, and each of the manager's
// threads by what it waits in (with their stacks when gdb is installed). And the error lines of
// those system logs, by which the demo's check sees an error the manager logged.
//
// The stacks take a while (gdb attaches to the manager): the run's loop goes on meanwhile, through
// the report's give_up, and a stop ends them at once; they are bounded besides.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "tools/run_command/manager_output.h"

inline constexpr char kDebugger[] = "/usr/bin/gdb";

// The report; manager is the manager's pid, or -1 when none runs. While the debugger runs,
// give_up is asked about every 100 ms; true kills the debugger, and the report says the stacks
// were given up. debugger: the program run as gdb, with gdb's arguments.
std::string ReportWhy(const ManagerOutput& output, const std::string& install_dir, pid_t manager,
                      const std::function<bool()>& give_up,
                      const std::string& debugger = kDebugger);

// The lines of the installation's system logs (Log/*/SysLog.txt) that record an error ("[错误]" in
// code page 936), in code page 936.
std::vector<std::string> SystemLogErrorLines(const std::string& install_dir);
