#include "framework/system/shell_open.h"

#include "framework/common/common_helpers.h"
#include "framework/common/message_boxes.h"
#include "framework/log/framework_log.h"

ShellOpener* InstallShellOpener(ShellOpener* opener) {
  return platform::InstallDesktopOpener(opener);
}

bool ShellOpenAddress(const std::string& address) {
  std::string said;
  const bool opened = platform::OpenWithDesktop(address, said);
  if (!said.empty()) {
    (opened ? LogInfoTagged : LogErrorTagged)(address + ": " + said, "ShellOpen");
  }
  return opened;
}

bool OpenOrSayWhy(const std::string& address, uint64_t owner) {
  if (ShellOpenAddress(address)) return true;
  ShowErrorBox(LocalizeMessage("SDKM282  ;" + address, true), owner, "");
  return false;
}
