#include "tools/run_command/login_road.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "qvplatform/unique_fd.h"
#include "tools/run_command/terminal_hold.h"

namespace {

bool HasArgument(const std::vector<std::string>& arguments, const char* argument) {
  return std::find(arguments.begin(), arguments.end(), argument) != arguments.end();
}

// Whether this process has a controlling terminal: a session started with setsid has none.
bool HasOwnTerminal() {
  const platform::UniqueFd own(open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC));
  return own.valid();
}

constexpr char kCredentialsFile[] =
    " QVSdkManager's --credentials-file FILE gives it the login (the login name and the password "
    "as the first two lines of a file only you can read)";

}  // namespace

bool InputReadable(int input) {
  const int flags = fcntl(input, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) != O_WRONLY;
}

LoginRoad ChooseLoginRoad(const std::vector<std::string>& manager_arguments, bool demo, int input,
                          const TerminalEncoding& encoding) {
  if (demo) return {LoginRoad::Kind::kDemo, std::string()};
  if (!HasArgument(manager_arguments, "--login")) return {LoginRoad::Kind::kNone, std::string()};
  if (HasArgument(manager_arguments, "--credentials-file")) {
    return {LoginRoad::Kind::kInput, std::string()};
  }
  const std::string asked_nothing = "No login is asked here: ";
  const std::string in_the_foreground =
      ", or run the command in the foreground of its terminal with that terminal as its input.";
  if (!InputReadable(input)) {
    return {LoginRoad::Kind::kNotAsked,
            asked_nothing +
                "the run's input cannot be read (it is open for writing only, as nohup leaves "
                "it), so QVSdkManager is started without --login." +
                kCredentialsFile + in_the_foreground};
  }
  if (!isatty(input)) return {LoginRoad::Kind::kInput, std::string()};
  if (!TerminalHold::IsOwnTerminal(input)) {
    const std::string cause =
        HasOwnTerminal()
            ? "the run's input is a terminal other than its own, which stays that terminal's "
              "session's"
            : "the run's input is a terminal, but the run has none of its own (it was started "
              "with setsid, or outside a terminal's session), and that terminal stays its "
              "session's";
    return {LoginRoad::Kind::kNotAsked, asked_nothing + cause +
                                            ", so QVSdkManager is started without --login." +
                                            kCredentialsFile + in_the_foreground};
  }
  if (!encoding.editable()) {
    return {LoginRoad::Kind::kNotAsked,
            asked_nothing + encoding.refusal() + ", so QVSdkManager is started without --login." +
                kCredentialsFile +
                ", or run the command in a locale whose character set is installed (UTF-8)."};
  }
  return {LoginRoad::Kind::kTyped, std::string()};
}
