#include "framework/system/shell_open.h"

#include "framework/bindings/gdm.h"
#include "framework/common/common_helpers.h"
#include "framework/common/message_boxes.h"
#include "framework/log/framework_log.h"
#include "framework/types/t_exception.h"

ShellOpener* InstallShellOpener(ShellOpener* opener) {
  return platform::InstallDesktopOpener(opener);
}

namespace {

// The thread that watched an opener to its end is new to the global data store: it takes the
// module's main thread's container, whose settings the framework log reads. Without a store (a
// program that never loaded it) the log goes without.
void AttachWatcherToTheStore() {
  try {
    if (!GDM::HasDataContainer()) GDM::AttachDataContainer(GDM::MainThreadId());
  } catch (const TException&) {
  }
}

void LogWhatWasSaid(const std::string& address, bool opened, const std::string& said) {
  if (!said.empty()) {
    (opened ? LogInfoTagged : LogErrorTagged)(address + ": " + said, "ShellOpen");
  }
}

bool OpenTellingLater(const std::string& address, const platform::OpenerEnd& failedLater) {
  std::string said;
  const bool opened = platform::OpenWithDesktop(address, said, failedLater);
  LogWhatWasSaid(address, opened, said);
  return opened;
}

}  // namespace

bool ShellOpenAddress(const std::string& address) { return OpenTellingLater(address, {}); }

bool OpenOrSayWhy(const std::string& address, uint64_t owner) {
  // The box's text is made here, on the caller's thread, for an opener that fails at once or
  // only after the call returned: the operator reads the same box either way.
  const std::string cannot = LocalizeMessage("SDKM282  ;" + address, true);
  const auto failedLater = [address, owner, cannot](bool opened, const std::string& said) {
    if (opened) return;
    AttachWatcherToTheStore();
    LogWhatWasSaid(address, opened, said);
    ShowErrorBox(cannot, owner, "");
  };
  if (OpenTellingLater(address, failedLater)) return true;
  ShowErrorBox(cannot, owner, "");
  return false;
}
