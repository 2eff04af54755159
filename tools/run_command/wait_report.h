// What the run tells when it stops for a wait that failed, so that the operator sees why: the
// manager's last lines, the end of each system log of the installation, and each of the manager's
// threads by what it waits in (with their stacks when gdb is installed). And the error lines of
// those system logs, by which the demo's check sees an error the manager logged.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tools/run_command/manager_output.h"

// Writes the report to the descriptor; manager is the manager's pid, or -1 when none runs.
void ReportWhy(int fd, const ManagerOutput& output, const std::string& install_dir, pid_t manager);

// The lines of the installation's system logs (Log/*/SysLog.txt) that record an error ("[错误]" in
// code page 936), in code page 936.
std::vector<std::string> SystemLogErrorLines(const std::string& install_dir);
