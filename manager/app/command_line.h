// The main form's commands as the program takes them from its command line:
//
//   QVSdkManager [--console] [--start-service] [--login] [--credentials-file FILE]
//                [--listen ADDRESS]
//
//   --console           no window, also where a display is there (without a display the
//                       program runs so anyway)
//   --start-service     the start command: the service of the option ServiceType on the port of
//                       the option ServicePort
//   --login             the log-in command for one bank user; the login name and the password
//                       are the first two lines of standard input, or of FILE, a file readable
//                       only by the user (never an argument, which other users can see)
//   --listen ADDRESS    the address the service listens on (default: every local address)
//
// With a window the commands run as its start and log-in commands do; closing the window (or
// SIGINT or SIGTERM) ends the program. Without one, SIGINT or SIGTERM run the stop command and
// log every user out, then the program ends.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct ProgramOptions {
  bool console = false;
  bool start_service = false;
  bool login = false;
  std::string credentials_file;  // empty: standard input
  std::string listen_address = "0.0.0.0";
};

// The options, or nullopt with the reason in error.
std::optional<ProgramOptions> ParseCommandLine(const std::vector<std::string>& arguments,
                                               std::string& error);

extern const char kUsage[];
