#include "framework/system/shell_open.h"

#include "framework/common/common_helpers.h"
#include "framework/common/message_boxes.h"

ShellOpener* InstallShellOpener(ShellOpener* opener) {
  return platform::InstallDesktopOpener(opener);
}

bool ShellOpenAddress(const std::string& address) { return platform::OpenWithDesktop(address); }

bool OpenOrSayWhy(const std::string& address, uint64_t owner) {
  if (ShellOpenAddress(address)) return true;
  ShowErrorBox(LocalizeMessage("SDKM282  ;" + address, true), owner, "");
  return false;
}
