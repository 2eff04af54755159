// The narrow seam through which the manager's tools run an outside program (an archiver) and
// collect what it writes: an argument vector whose first item is the program's absolute path,
// started without a shell and without a search of PATH, so that no file name or registry text
// can change what runs. Standard input is /dev/null; standard output and standard error go to
// one pipe read until every writer has closed it, then the program's end is collected. The real
// runner is the platform's RunAndWait, with its default bounds of time and output.
//
// Tests install their own runner by passing it in; DefaultProgramRunner() is the real one.
// Threads: the real runner keeps no state; any thread.
#pragma once

#include <string>
#include <vector>

namespace manager {

struct ProgramRun {
  bool started = false;  // the program could be started
  int exit_code = -1;    // its exit status; -1 when it did not end normally or did not start
};

class ProgramRunner {
 public:
  virtual ~ProgramRunner() = default;
  // Runs arguments[0] with the arguments and appends its output to `output`; blocks until the
  // output has ended and the program has ended.
  virtual ProgramRun Run(const std::vector<std::string>& arguments, std::string& output) = 0;
};

ProgramRunner& DefaultProgramRunner();

}  // namespace manager
