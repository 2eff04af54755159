// Where the manager's login comes from on a run, and why none is asked when it cannot be: the
// demo user's lines, the operator's typed on the run's own terminal (typed_login.h), the run's
// input read by the manager itself (a pipe, a file or a socket), or none. A login is asked only
// where it can be: on the run's own terminal (its session's controlling terminal), by a run that
// leads its job there (terminal_hold.h: a run inside a script's job could leave the shell its
// modes), in a character set the prompt can edit. An input that cannot be read (nohup leaves a
// write-only one; a folder) is none: the manager gets /dev/null and is not asked to log in, so
// that it logs no error about its input; nor is it where the input is /dev/null (no input at
// all), or a terminal that is not the run's own. The words then name the real cause and how to
// log in.
//
// Threads: any.
#pragma once

#include <string>
#include <vector>

#include "tools/run_command/terminal_encoding.h"

struct LoginRoad {
  enum class Kind {
    kNone,      // no --login
    kDemo,      // the demo user's lines, handed through a pipe
    kTyped,     // typed at the run's prompt, handed through a pipe
    kInput,     // the manager reads the run's input itself (a pipe, a file, --credentials-file)
    kNotAsked,  // --login, but no login can be asked: why says why and how to log in
  };
  Kind kind = Kind::kNone;
  std::string why;
};

// Why the descriptor cannot be read as an input ("it is open for writing only, as nohup leaves
// it", "it is a folder"); empty when it can.
std::string UnreadableInput(int input);

// The road of a run whose manager gets these arguments (a demo run's include --login), with this
// input and this terminal's character set.
LoginRoad ChooseLoginRoad(const std::vector<std::string>& manager_arguments, bool demo, int input,
                          const TerminalEncoding& encoding);
