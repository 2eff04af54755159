#include "framework/system/shell_open.h"

#include "qvplatform/child_process.h"
#include "qvplatform/process_seam.h"

namespace {

class DesktopOpener final : public ShellOpener {
 public:
  bool Open(const std::string& address) override { return platform::OpenWithDesktop(address); }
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
