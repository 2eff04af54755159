/*
 * Takes the program from its arguments to its exit code. RunProgram parses the command line, which
 * may also move a downloaded executable into place, refuses to go on beside another instance,
 * tries the update and then sends the report. The RunArguments filled at the start feed both later
 * stages.
 */
#include "updater/program_start.h"


#include "qvplatform/modules.h"

namespace updater {

RunMode ParseCommandLine(UpdaterHost& host, const std::vector<std::string>& arguments,
                         RunArguments* run) {
  if (arguments.size() != 4 && arguments.size() != 5) return kUnusableCommandLine;
  run->userToken = arguments[1];
  run->userNumber = arguments[2];
  run->corporationNumber = arguments[3];
  run->callerName = arguments.size() == 5 ? arguments[4] : std::string();
  const ModuleLocation self = host.Program();
  // Read while the file still has the name held in self; after the rename below this path would no
  // longer exist.
  run->ownVersion = self.fileName.empty()
                        ? std::string()
                        : ProductVersionOf(self.folder + self.fileName, host.Files());
  if (self.fileName != platform::ProgramFileName(kDownloadedProgramName)) return kNormalStart;
  // A failed rename leaves the run going on under its downloaded name.
  (void)host.Files().RenameFile(self.folder + self.fileName,
                                self.folder + platform::ProgramFileName(kInstalledProgramName));
  return kDownloadedStart;
}

int CountInstances(UpdaterHost& host) {
  const std::string installed = platform::ProgramFileName(kInstalledProgramName);
  int count = 0;
  for (const std::string& name : host.RunningProgramNames()) count += name == installed ? 1 : 0;
  return count;
}

int RunProgram(UpdaterHost& host, EnvironmentProbe& probe,
               const std::vector<std::string>& arguments) {
  RunArguments run;
  try {
    if (ParseCommandLine(host, arguments, &run) == kUnusableCommandLine) return -1;
    // A normal start finds itself in the count, so 1 passes and 2 ends the run.
    if (CountInstances(host) > 1) return -1;
  } catch (...) {
    return -1;
  }
  try {
    // After a restart the new process makes the report, so this one ends without it.
    if (RunDailyUpdate(host, run) == DailyUpdateOutcome::kRestarted) return 0;
  } catch (...) {
    // The update step is best effort: the report is made all the same.
  }
  try {
    SystemInfoRecord record;
    SetField(record.ownVersion, run.ownVersion);
    FillSystemInfoRecord(record, run.callerName, probe);
    UploadSystemInfo(host, record, run.userNumber, run.userToken, run.callerName);
  } catch (...) {
    return -1;
  }
  return 0;
}

}  // namespace updater
