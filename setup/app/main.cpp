/*
 * Parses the command line, then runs the installer with windows or without them and hands back
 * that road's exit code.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "setup/app/setup_program.h"
#include "setup/window/window_road.h"
#include "vcl/application.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string error;
  const std::optional<SetupOptions> options = ParseSetupCommandLine(arguments, error);
  if (!options) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), kSetupUsage);
    return 2;
  }
  // With --console the display is not even probed, and a failed Initialize falls through to the
  // windowless road.
  if (!options->console && vcl::DisplayAnswers(vcl::ProcessEnvironment()) &&
      vcl::Application().Initialize(argc, argv)) {
    const int code = RunSetupWindow(options->language, options->folder);
    vcl::Application().Finalize();
    return code;
  }
  return RunSetupProgram(*options);
}
