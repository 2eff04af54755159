#include <cstdio>
#include <string>
#include <vector>

#include "setup/app/setup_program.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string error;
  const std::optional<SetupOptions> options = ParseSetupCommandLine(arguments, error);
  if (!options) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), kSetupUsage);
    return 2;
  }
  return RunSetupProgram(*options);
}
