#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "manager/app/command_line.h"
#include "manager/app/manager_program.h"
#include "manager/app/stop_signals.h"

namespace {

// Set by the first stop signal; the program's loops and boxes watch it.
std::atomic<bool> g_stop{false};

}  // namespace

int main(int argc, char** argv) {
  // First of all: a stop that comes while the toolkit and the modules start (up to a second) is
  // kept for the loops, which then end the program in order, rather than killing it half made.
  InstallStopSignals(&g_stop);
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string error;
  const std::optional<ProgramOptions> options = ParseCommandLine(arguments, error);
  if (!options) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), kUsage);
    return 2;
  }
  return RunManagerProgram(*options, argc, argv, g_stop);
}
