// What a run keeps to itself while it lives: its registry folder and its installation. A second
// run of the same user must not rewrite the settings or the programs under a running one, and
// the manager's own instance marker lives under XDG_RUNTIME_DIR, which another shell, su or a
// cron job may set otherwise (or not at all): the guard is on the two folders themselves,
// whatever the environment.
//
// A run holds an exclusive flock on each folder (its directory, opened; no file is made), where a
// running manager holds a shared one on its registry folder (manager/app/manager_program.cpp), so
// that a run sees every manager and run of those folders. The lock lives with an open file
// description, so one handed down an exec stays held: tools/install_and_run.sh runs its steps
// under `qvrun --check-free`, which takes the locks and execs the script again with them, and the
// script's final exec of qvrun takes them over. The run's children never get them (their
// descriptors close at exec). A missing registry folder is made (0700); a missing installation is
// not guarded: nothing there can be in use.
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
  // The descriptors that hold the locks.
  std::vector<int> Descriptors() const;

 private:
  std::vector<platform::UniqueFd> held_;
};
