// Running a system program with its output captured, for the probes of the system check and the
// log packing: the program's standard output and standard error, in the order it wrote them.
//
// A command is an argument vector, never a command line: argv[0] is a bare program name that is
// looked up only in the system's program folders (/usr/sbin, /usr/bin, /sbin, /bin), and no
// argument passes through a shell, so a host or file name cannot change what runs. The program
// gets /dev/null as standard input, the caller's environment with LC_ALL=C (so that its output,
// which the checks read, does not depend on the user's language), and a process group of its own.
//
// Threads: any thread; runners hold no state. A run blocks its caller until the program and every
// process that inherited its output have ended, or until `cancel` answers true: then the whole
// process group is killed and the output read so far is kept. The platform's process seam
// (qvplatform/child_process.h) starts the program and bounds the run's time and output.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/types/qv_string_buffer.h"
#include "qvplatform/file_system.h"

namespace probes {

using CommandLine = std::vector<std::string>;
// Asked about every 100 ms while a program runs; true stops it.
using CancelCheck = std::function<bool()>;

// The command as one text for the result lines: the arguments joined by single blanks.
std::string CommandText(const CommandLine& command);

// The seam through which the probes start programs; tests give a fake.
class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  // Appends everything the program writes to output. False, output unchanged, when it cannot be
  // started: an empty command, a program name that is not a bare name or not found, or a
  // failure of the pipe or of the process start. Callers check operands with SafeOperand.
  virtual bool Run(const CommandLine& command, std::string& output, const CancelCheck& cancel) = 0;
};

// The real runner, looking programs up through the given file-system seam.
class SystemCommandRunner final : public CommandRunner {
 public:
  explicit SystemCommandRunner(platform::FileSystem& fileSystem = platform::DefaultFileSystem())
      : fs_(fileSystem) {}
  bool Run(const CommandLine& command, std::string& output, const CancelCheck& cancel) override;
  // The full path of a program in the system's program folders; empty when absent.
  std::string FindProgram(const std::string& name) const;

 private:
  platform::FileSystem& fs_;
};

CommandRunner& DefaultCommandRunner();

// Whether a text taken from settings may stand as a program's operand: not empty, not beginning
// with "-" (it would be read as an option), without control bytes.
bool SafeOperand(const std::string& text);

}  // namespace probes

// Runs the command and appends its output to the buffer; true when the program was started.
bool RunConsoleCommand(const probes::CommandLine& command, QVStringBuffer& output,
                       probes::CommandRunner& runner = probes::DefaultCommandRunner(),
                       const probes::CancelCheck& cancel = {});
