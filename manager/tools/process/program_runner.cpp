/*
 * Passes an argument vector to the platform's run-and-wait call and hands its outcome back as a
 * ProgramRun.
 */
#include "manager/tools/process/program_runner.h"

#include "qvplatform/child_process.h"

namespace manager {
namespace {

class SpawnRunner final : public ProgramRunner {
 public:
  ProgramRun Run(const std::vector<std::string>& arguments, std::string& output) override {
    ProgramRun run;
    // front() needs an item; an empty vector returns the defaults, not started and -1.
    if (arguments.empty()) return run;
    const platform::RunResult result = platform::RunAndWait(arguments.front(), arguments, output);
    run.started = result.started;
    run.exit_code = result.exit_code;
    return run;
  }
};

}  // namespace

ProgramRunner& DefaultProgramRunner() {
  static SpawnRunner runner;
  return runner;
}

}  // namespace manager
