// What a run keeps to itself while it lives: its registry folder and its installation. A second
// run of the same user must not rewrite the settings or the programs under a running one, and
// the manager's own instance marker lives under XDG_RUNTIME_DIR, which another shell, su or a
// cron job may set otherwise (or not at all): the guard is a lock file in each of the two
// folders, whatever the environment.
//
// Each lock is an exclusive flock on "qvrun.lock" in the registry folder and ".qvrun.lock" at
// the installation's top, held through an open file description. A description handed down an
// exec stays the holder: tools/install_and_run.sh runs its steps under `qvrun --check-free`,
// which takes the locks and execs the script again with them, and the script's final exec of
// qvrun takes them over. The run's children never get them (their descriptors close at exec).
// A folder that does not exist yet, or where no lock file can be made, is not guarded: nothing
// there can be in use.
//
// Threads: the program's one thread.
#pragma once

#include <string>
#include <vector>

#include "qvplatform/unique_fd.h"

class RunGuard {
 public:
  // Takes both locks; false when one is held by another run or manager, the folder it guards
  // in busy_folder.
  bool Take(const std::string& registry_dir, const std::string& install_dir,
            std::string& busy_folder);
  // The locks stay with the program the process execs next (their descriptors stay open).
  void HandDownAcrossExec() const;

 private:
  std::vector<platform::UniqueFd> held_;
};

// The lock file of a folder that a run holds: "qvrun.lock" in the registry folder,
// ".qvrun.lock" at the installation's top.
std::string RegistryLockFile(const std::string& registry_dir);
std::string InstallationLockFile(const std::string& install_dir);
