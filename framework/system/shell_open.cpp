#include "framework/system/shell_open.h"

#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <thread>
#include <vector>

#include "qvplatform/process_seam.h"

extern char** environ;

namespace {

// The desktop opener at its usual places; the first that exists is run.
constexpr std::array<const char*, 2> kOpenerPrograms = {"/usr/bin/xdg-open", "/bin/xdg-open"};

class DesktopOpener final : public ShellOpener {
 public:
  bool Open(const std::string& address) override {
    for (const char* program : kOpenerPrograms) {
      std::vector<char*> argv = {const_cast<char*>(program), const_cast<char*>(address.c_str()),
                                 nullptr};
      pid_t child = 0;
      if (posix_spawn(&child, program, nullptr, nullptr, argv.data(), environ) != 0) continue;
      // The opener ends on its own; its end is collected so that it leaves no zombie.
      std::thread([child] { waitpid(child, nullptr, 0); }).detach();
      return true;
    }
    return false;
  }
};

platform::ProcessSeam<ShellOpener>& OpenerSeam() {
  static platform::ProcessSeam<ShellOpener> seam;
  return seam;
}

}  // namespace

ShellOpener* InstallShellOpener(ShellOpener* opener) { return OpenerSeam().Install(opener); }

bool ShellOpenAddress(const std::string& address) {
  if (address.empty() || address.front() == '-') return false;
  static DesktopOpener builtIn;
  return OpenerSeam().Or(builtIn).Open(address);
}
