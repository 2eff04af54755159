/*
 * Chooses where the login comes from by a chain of tests in which the first match decides. The
 * demo and the manager's arguments are looked at first, then the input descriptor, and only for a
 * terminal its session, its job and its character set. The tests only query the descriptor and
 * read nothing from it, so whatever it holds is still there for the road chosen.
 */
#include "tools/run_command/login_road.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "qvplatform/unique_fd.h"
#include "tools/run_command/terminal_hold.h"

namespace {

bool HasArgument(const std::vector<std::string>& arguments, const char* argument) {
  return std::find(arguments.begin(), arguments.end(), argument) != arguments.end();
}

// Whether the descriptor is /dev/null: an input with nothing in it.
bool IsNullDevice(int input) {
  struct stat about {};
  struct stat null_device {};
  // The device number is compared, not the path, so a /dev/null node under another name matches
  // too.
  return fstat(input, &about) == 0 && S_ISCHR(about.st_mode) &&
         stat("/dev/null", &null_device) == 0 && about.st_rdev == null_device.st_rdev;
}

// Whether this process has a controlling terminal: a session started with setsid has none.
bool HasOwnTerminal() {
  // Opening /dev/tty fails when the process has no controlling terminal, so a valid descriptor is
  // the answer.
  const platform::UniqueFd own(open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC));
  return own.valid();
}

constexpr char kCredentialsFile[] =
    " QVSdkManager's --credentials-file FILE gives it the login (the login name and the password "
    "as the first two lines of a file only you can read)";

}  // namespace

std::string UnreadableInput(int input) {
  const int flags = fcntl(input, F_GETFL);
  if (flags < 0) return "it is closed";
  // The access mode is a field of values, not separate bits (O_RDONLY is 0), hence the mask before
  // comparing.
  if ((flags & O_ACCMODE) == O_WRONLY) return "it is open for writing only, as nohup leaves it";
  // A folder can be opened for reading, so it passes the test above and only its file type tells.
  struct stat about {};
  if (fstat(input, &about) == 0 && S_ISDIR(about.st_mode)) return "it is a folder";
  return std::string();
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
  // The pieces form one sentence: kCredentialsFile starts with a space and has no full stop, so
  // `how` must start with a comma or similar and bring the full stop.
  const auto not_asked = [&](const std::string& cause, const std::string& how) {
    return LoginRoad{LoginRoad::Kind::kNotAsked,
                     asked_nothing + cause + ", so QVSdkManager is started without --login." +
                         kCredentialsFile + how};
  };
  if (const std::string unreadable = UnreadableInput(input); !unreadable.empty()) {
    return not_asked("the run's input cannot be read (" + unreadable + ")", in_the_foreground);
  }
  // Must come before the isatty test: /dev/null is no terminal and would be taken there as kInput.
  if (IsNullDevice(input)) {
    return not_asked("the run's input is /dev/null, which holds no login", in_the_foreground);
  }
  if (!isatty(input)) return {LoginRoad::Kind::kInput, std::string()};
  if (!TerminalHold::IsOwnTerminal(input)) {
    return not_asked(
        HasOwnTerminal()
            ? "the run's input is a terminal other than its own, which stays that terminal's "
              "session's"
            : "the run's input is a terminal, but the run has none of its own (it was started "
              "with setsid, or outside a terminal's session), and that terminal stays its "
              "session's",
        in_the_foreground);
  }
  // Asked only once the terminal is known to be the run's own.
  if (!TerminalHold::LeadsItsJob()) {
    return not_asked(
        "the run is part of a job on its terminal that another program leads (a script started "
        "it), and that job may end while the run asks, leaving the shell the prompt's terminal "
        "modes",
        ", or start the command itself from the shell (a script may hand over to it with exec).");
  }
  if (!encoding.editable()) {
    return not_asked(encoding.refusal(),
                     ", or run the command in a locale whose character set is installed (UTF-8).");
  }
  return {LoginRoad::Kind::kTyped, std::string()};
}
