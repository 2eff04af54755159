// QVAs: the update and report program, started hidden after a bank user's login (program_start.h).
#include <string>
#include <vector>

#include "updater/environment_probe.h"
#include "updater/program_start.h"
#include "updater/updater_host.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv, argv + argc);
  updater::SystemUpdaterHost host;
  updater::SystemEnvironmentProbe probe;
  return updater::RunProgram(host, probe, arguments);
}
