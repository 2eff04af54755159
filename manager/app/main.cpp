#include <cstdio>
#include <string>
#include <vector>

#include "manager/app/command_line.h"
#include "manager/app/manager_program.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string error;
  const std::optional<ProgramOptions> options = ParseCommandLine(arguments, error);
  if (!options) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), kUsage);
    return 2;
  }
  return RunManagerProgram(*options, argc, argv);
}
