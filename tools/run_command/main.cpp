// qvrun: the run command's supervisor (run_supervisor.h), to which tools/install_and_run.sh hands
// over with exec once the installation and its registry values are in place.
#include <stdlib.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "framework/types/running_marker.h"
#include "qvplatform/paths.h"
#include "qvplatform/process_marker.h"
#include "qvplatform/registry.h"
#include "tools/run_command/inherited_descriptors.h"
#include "tools/run_command/run_guard.h"
#include "tools/run_command/run_options.h"
#include "tools/run_command/run_signals.h"
#include "tools/run_command/run_supervisor.h"
#include "tools/run_command/terminal_hold.h"

extern char** environ;

namespace {

std::map<std::string, std::string> Environment() {
  std::map<std::string, std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const size_t equals = text.find('=');
    if (equals != std::string::npos) environment[text.substr(0, equals)] = text.substr(equals + 1);
  }
  return environment;
}

constexpr char kNothingChanged[] =
    " Nothing was changed; end that run first (Ctrl-C in its terminal, or its window's exit).\n";

// The build the run comes from: the folder whose Bin holds this program; empty elsewhere.
std::string BuildFolder() {
  const std::string program_folder = platform::ProgramFolder();
  constexpr std::string_view kBin = "/Bin/";
  if (!program_folder.ends_with(kBin)) return std::string();
  return program_folder.substr(0, program_folder.size() - kBin.size() + 1);
}

// Whether the registry folder, the installation and the build are this run's; says why not. The
// check makes the folders that do not exist yet, so that a new one is guarded from the run's first
// write.
bool TakeGuard(RunGuard& guard, const RunOptions& options) {
  std::string folder;
  std::string why;
  const RunGuard::Outcome outcome = guard.Take(platform::DefaultRegistryDir(), options.install_dir,
                                               BuildFolder(), options.check_free, folder, why);
  if (outcome == RunGuard::Outcome::kBusy) {
    std::fprintf(stderr,
                 "QVSdkManager runs already on %s: a second run would change the settings "
                 "and programs under it.%s",
                 folder.c_str(), kNothingChanged);
  } else if (outcome == RunGuard::Outcome::kFailed) {
    std::fprintf(stderr, "The run stops: the folder %s cannot be used: %s\n", folder.c_str(),
                 why.c_str());
  }
  return outcome == RunGuard::Outcome::kTaken;
}

// The check before a run: no manager of this user, nor a run on the same registry folder or
// installation. With a command, the command runs holding the guard (the script's steps, and the
// run they hand over to), so that no second run starts in between.
int CheckFree(const RunOptions& options, RunSignals& signals) {
  RunGuard guard;
  int status = 0;
  if (platform::IsProcessMarkerHeld(kManagerInstanceName)) {
    std::fprintf(stderr,
                 "QVSdkManager runs already for this user: a second run would change the "
                 "settings under it.%s",
                 kNothingChanged);
    status = 1;
  } else if (!TakeGuard(guard, options)) {
    status = 1;
  }
  // Once the guard has taken over the build step's lock, the rest is closed.
  std::vector<int> kept = guard.Descriptors();
  kept.push_back(signals.fd());
  CloseInheritedDescriptors(kept);
  // What was typed meanwhile is not the shell's, whether the check ends the run or the run goes
  // on (it holds the terminal from its start).
  TerminalHold::DiscardTyped(STDIN_FILENO);
  // A stop that came during the check ends this process as its default does, so that the shell
  // waiting for it stops too rather than going on with the run.
  signals.Restore();
  if (status != 0 || options.guarded_command.empty()) return status;
  guard.HandDownAcrossExec();
  setenv(kGuardedVariable, "1", 1);
  std::vector<char*> command;
  for (const std::string& word : options.guarded_command) {
    command.push_back(const_cast<char*>(word.c_str()));
  }
  command.push_back(nullptr);
  execv(command[0], command.data());
  std::fprintf(stderr, "The run stops: %s cannot be run: %s\n", command[0], std::strerror(errno));
  return 1;
}

int Run(int argc, char** argv) {
  // Standard streams found closed are /dev/null, for the run and all it starts: otherwise the
  // next descriptor opened (a signal's, a library's) would take their place.
  OpenClosedStandardStreams();
  // Then at once, so that no stop signal of the run's first moment is lost.
  RunSignals signals;
  if (signals.fd() < 0) {
    std::perror("qvrun: no signalfd");
    return 1;
  }
  const std::map<std::string, std::string> environment = Environment();
  std::string error;
  const std::optional<RunOptions> options =
      ParseRunOptions(std::vector<std::string>(argv + 1, argv + argc), environment, error);
  if (!options) {
    std::fprintf(stderr, "qvrun: %s\n%s", error.c_str(), kRunUsage);
    return 2;
  }
  if (options->check_free) return CheckFree(*options, signals);
  // The guard first: it takes over the locks that the script's check handed down.
  RunGuard guard;
  if (!TakeGuard(guard, *options)) return 1;
  std::vector<int> kept = guard.Descriptors();
  kept.push_back(signals.fd());
  CloseInheritedDescriptors(kept);
  int status = 1;
  try {
    RunSupervisor supervisor(*options, signals);
    status = supervisor.Run();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "The run stops: %s\n", failure.what());
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // A secret may be typed at the run's terminal from its first moment (a password typed early,
  // the prompt's lines): no core file may hold it, whatever ends the process (Ctrl-\ ends it as
  // SIGQUIT does by default). The programs it starts are dumpable again from their exec.
  prctl(PR_SET_DUMPABLE, 0);
  const int status = Run(argc, argv);
  // Every end of the run leaves nothing typed for the shell, its early ones included.
  TerminalHold::DiscardTyped(STDIN_FILENO);
  return status;
}
