// The start of QVAs: its command line, the replacement of the installed program by a freshly
// downloaded copy, the one-instance rule and the order of the work. QVAs has no window, shows no
// message and writes no log; its only outputs are its exit code, its marker file, its update and
// its report.
//
// Command line: the program path, then the user token, the user number, the corporation number
// and, optionally, the caller name ("Quayview.exe" or "QVSdkManager.exe"); any other count of
// arguments is unusable. The manager passes three (manager/core/startup/assistant_starter.h).
//
// Run (RunProgram):
//   1. ParseCommandLine; unusable: exit code -1.
//   2. CountInstances; more than one "QVAs": -1.
//   3. RunDailyUpdate (self_updater.h); whatever it raises is dropped; when it started the new
//      version the run ends here with 0.
//   4-6. the environment record is filled and uploaded (system_info_record.h); its result is
//      not used; anything raised there gives -1.
//   7. 0.
#pragma once

#include <string>
#include <vector>

#include "updater/environment_probe.h"
#include "updater/self_updater.h"
#include "updater/updater_host.h"

namespace updater {

enum RunMode { kUnusableCommandLine = 0, kNormalStart = 1, kDownloadedStart = 2 };

// arguments: the program's argv (argv[0] the program path). Fills the five texts (the own
// version from the running executable, read before any renaming). Mode 2, the first start of a
// downloaded version, is a run whose executable file is "QVAs01": it then moves itself over
// "QVAs" in its folder (one atomic rename; a failure is ignored and the run goes on as "QVAs01").
RunMode ParseCommandLine(UpdaterHost& host, const std::vector<std::string>& arguments,
                         RunArguments* run);

// The number of running processes started as "QVAs" (the Linux name of "QVAs.exe"), compared
// with letter case; a copy running as "QVAs01" is not counted.
int CountInstances(UpdaterHost& host);

// The whole run; the process's exit code.
int RunProgram(UpdaterHost& host, EnvironmentProbe& probe,
               const std::vector<std::string>& arguments);

}  // namespace updater
