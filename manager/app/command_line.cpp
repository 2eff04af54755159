/*
 * Turns the argument list into a ProgramOptions in one pass from left to right: a repeated option
 * overwrites its earlier value, and the first argument that fits nowhere ends the parse with
 * nullopt.
 */
#include "manager/app/command_line.h"

const char kUsage[] =
    "usage: QVSdkManager [--console] [--start-service] [--login] [--credentials-file FILE] "
    "[--listen ADDRESS]\n";

std::optional<ProgramOptions> ParseCommandLine(const std::vector<std::string>& arguments,
                                               std::string& error) {
  ProgramOptions options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool has_value = i + 1 < arguments.size();
    if (argument == "--console") {
      options.console = true;
    } else if (argument == "--start-service") {
      options.start_service = true;
    } else if (argument == "--login") {
      options.login = true;
    } else if (argument == "--credentials-file" && has_value) {
      // The next argument is taken whatever it looks like: "--credentials-file --login" names a
      // file "--login" and asks for no login.
      options.credentials_file = arguments[++i];
    } else if (argument == "--listen" && has_value) {
      options.listen_address = arguments[++i];
    } else {
      error = "unknown or incomplete argument: " + argument;
      return std::nullopt;
    }
  }
  return options;
}
