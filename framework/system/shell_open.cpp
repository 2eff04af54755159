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
  const auto sayWhy = [address, owner] {
    ShowErrorBox(LocalizeMessage("SDKM282  ;" + address, true), owner, "");
  };
  // An opener that gives up only after this call returned gets the same box, from the thread
  // that watched it.
  const auto failedLater = [address, sayWhy](bool opened, const std::string& said) {
    if (opened) return;
    AttachWatcherToTheStore();
    LogWhatWasSaid(address, opened, said);
    sayWhy();
  };
  if (OpenTellingLater(address, failedLater)) return true;
  sayWhy();
  return false;
}
