// The run program's command line, as tools/install_and_run.sh hands over once the installation
// and its registry values are in place:
//
//   qvrun --check-free [--install DIR] [-- COMMAND...]
//       ends with 1 and says so when a manager of this user runs already, or a run uses the same
//       registry folder or installation (run_guard.h; nothing is touched); else makes the folders
//       that do not exist yet and, with a COMMAND (its absolute path first), runs it holding that
//       guard, with QVRUN_GUARDED=1 in its environment
//   qvrun --install DIR --port PORT [--demo-bank PROGRAM --pki DIR [--pin-file FILE]]
//         [-- MANAGER-ARGUMENT...]
//       runs DIR/Bin/QVSdkManager with the arguments (by default: the service on PORT of
//       127.0.0.1 and, with the demo bank, the demo user's login); --demo-bank starts that
//       program as the demo bank with the test PKI of --pki
//
// The environment adds QVSDK_DEMO_CHECK=1 (post the example request, check its answer and stop)
// and QVSDK_DEMO_BANK_ARGS (more arguments of the demo bank, split at blanks).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

struct RunOptions {
  bool check_free = false;
  std::string install_dir;  // with a closing "/"
  int port = 0;
  std::string demo_bank;  // empty: a real bank, no demo login
  std::string pki_dir;
  std::string pin_file;  // the test key's PIN file, named to the operator
  std::vector<std::string> demo_bank_arguments;
  bool demo_check = false;
  std::vector<std::string> manager_arguments;  // empty: the defaults
  std::vector<std::string> guarded_command;    // --check-free's command
};

// Set for the command that --check-free runs holding the guard.
inline constexpr char kGuardedVariable[] = "QVRUN_GUARDED";

// The options, or nullopt with the reason in error.
std::optional<RunOptions> ParseRunOptions(const std::vector<std::string>& arguments,
                                          const std::map<std::string, std::string>& environment,
                                          std::string& error);

// Splits a text at blanks and tabs into its words.
std::vector<std::string> SplitAtBlanks(const std::string& text);

extern const char kRunUsage[];
