// qvrun: the run command's supervisor (run_supervisor.h), to which tools/install_and_run.sh hands
// over with exec once the installation and its registry values are in place.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "framework/types/running_marker.h"
#include "qvplatform/process_marker.h"
#include "tools/run_command/inherited_descriptors.h"
#include "tools/run_command/run_options.h"
#include "tools/run_command/run_signals.h"
#include "tools/run_command/run_supervisor.h"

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

// A folder of this run only, for the demo bank's port and the demo user's credentials.
std::string MakeRunFolder(const std::map<std::string, std::string>& environment) {
  const auto tmp = environment.find("TMPDIR");
  std::string pattern =
      (tmp != environment.end() && !tmp->second.empty() ? tmp->second : std::string("/tmp")) +
      "/qvsdk-run.XXXXXX";
  return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  // First of all, so that no stop signal of the run's first moment is lost.
  RunSignals signals;
  if (signals.fd() < 0) {
    std::perror("qvrun: no signalfd");
    return 1;
  }
  CloseInheritedDescriptors(signals.fd());
  const std::map<std::string, std::string> environment = Environment();
  std::string error;
  const std::optional<RunOptions> options =
      ParseRunOptions(std::vector<std::string>(argv + 1, argv + argc), environment, error);
  if (!options) {
    std::fprintf(stderr, "qvrun: %s\n%s", error.c_str(), kRunUsage);
    return 2;
  }
  if (options->check_free) {
    if (!platform::IsProcessMarkerHeld(kManagerInstanceName)) return 0;
    std::fputs(
        "QVSdkManager runs already for this user: a second run would change the settings under "
        "it. Nothing was changed; end that manager first (its window's exit, or Ctrl-C in its "
        "run).\n",
        stderr);
    return 1;
  }
  const std::string run_folder = MakeRunFolder(environment);
  if (run_folder.empty()) {
    std::perror("The run stops: no folder of its own");
    return 1;
  }
  int status = 1;
  try {
    RunSupervisor supervisor(*options, signals, run_folder);
    status = supervisor.Run();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "The run stops: %s\n", failure.what());
  }
  std::error_code ignored;
  std::filesystem::remove_all(run_folder, ignored);
  return status;
}
