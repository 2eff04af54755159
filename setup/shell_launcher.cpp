/*
 * Starts programs and opens documents through the platform's process calls, after file paths have
 * been resolved. Open is OpenWatching with an empty callback, so both share one path, and a single
 * launcher object without state serves the whole process.
 */
#include "setup/shell_launcher.h"

#include "qvplatform/child_process.h"
#include "qvplatform/modules.h"
#include "qvplatform/paths.h"

namespace {

class SpawningLauncher final : public ShellLauncher {
 public:
  bool Open(const std::string& target) override { return OpenWatching(target, {}); }
  bool OpenWatching(const std::string& target, std::function<void()> failed_later) override {
    // A link passes as written; a file path is matched as every path of the system is.
    const std::string argument =
        target.find("://") != std::string::npos ? target : platform::ResolvePath(target);
    std::string said;
    platform::OpenerEnd ended;
    if (failed_later) {
      // The closure takes the callback over and leaves no copy here, so the callback's lifetime
      // shows the caller when the outcome is decided.
      ended = [failed_later = std::move(failed_later)](bool opened, const std::string&) {
        if (!opened) failed_later();
      };
    }
    return platform::OpenWithDesktop(argument, said, std::move(ended));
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
