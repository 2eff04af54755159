#include "setup/shell_launcher.h"

#include "qvplatform/child_process.h"
#include "qvplatform/modules.h"
#include "qvplatform/paths.h"

namespace {

class SpawningLauncher final : public ShellLauncher {
 public:
  bool Open(const std::string& target) override {
    // A link passes as written; a file path is matched as every path of the system is.
    const std::string argument =
        target.find("://") != std::string::npos ? target : platform::ResolvePath(target);
    return platform::OpenWithDesktop(argument);
  }
  bool Run(const std::string& program) override {
    const std::string path = platform::ResolvePath(platform::ProgramFileName(program));
    return platform::SpawnDetached(path, {path});
  }
};

}  // namespace

ShellLauncher& SystemShellLauncher() {
  static SpawningLauncher launcher;
  return launcher;
}
