// What a run keeps to itself while it lives: its registry folder and its installation. A second
// run of the same user must not rewrite the settings or the programs under a running one, and
// the manager's own instance marker lives under XDG_RUNTIME_DIR, which another shell, su or a
// cron job may set otherwise (or not at all): the guard is on the two folders themselves,
// whatever the environment.
//
// A run holds an exclusive flock on each folder (its directory, opened; no file is made), where a
// running manager holds a shared one on its registry folder and its installation
// (manager/app/manager_program.cpp), so that a run sees every manager and run of those folders.
// The lock lives with an open file description, so one handed down an exec stays held:
// tools/install_and_run.sh runs its steps under `qvrun --check-free`, which takes the locks and
// execs the script again with them, and the script's final exec of qvrun takes them over. The
// run's children never get them (their descriptors close at exec).
//
// The build the run uses (the folder whose Bin holds qvrun: its demo bank, test PKI and programs to
// install) is guarded too, with a shared flock: runs of one build go on together, while the run
// command's build step (tools/setup_and_run.sh) takes it alone without waiting, so that it never
// rebuilds the programs under a run, and of two started together one builds and the other ends
// before it writes anything. The build step's exclusive lock, handed down to the run it starts,
// becomes the run's shared one.
//
// The check guards from the run's first write: a folder that does not exist yet (a new
// installation, a first registry) is made, then locked, so that of two runs on one new folder
// exactly one goes on. A lock is kept only while its path still names the folder locked (one
// removed or replaced meanwhile is locked again). A check that is refused removes the folders it
// made (empty, and held by it alone), so that it has written nothing.
//
// Threads: the program's one thread.
#pragma once

#include <string>
#include <vector>

#include "qvplatform/unique_fd.h"

class RunGuard {
 public:
  enum class Outcome { kTaken, kBusy, kFailed };
  // Takes the locks; kBusy when one is held by another run or manager (or the build folder by a
  // build), kFailed when a folder cannot be made or opened (the reason in why). folder: the folder
  // busy or failed, with a closing "/". make_missing: the registry folder and the installation
  // are made when they do not exist (the check); else they are not guarded (nothing there is in
  // use). An empty build_dir is not guarded.
  Outcome Take(const std::string& registry_dir, const std::string& install_dir,
               const std::string& build_dir, bool make_missing, std::string& folder,
               std::string& why);
  // The locks stay with the program the process execs next (their descriptors stay open).
  void HandDownAcrossExec() const;
  // The descriptors that hold the locks.
  std::vector<int> Descriptors() const;

 private:
  // Gives up the locks taken, removing the folders made for them.
  void Undo();

  std::vector<platform::UniqueFd> held_;
  // For each lock held, the folders Take made for it (the folder and its missing parents),
  // outermost first.
  std::vector<std::vector<std::string>> made_;
};
