// The entries of the framework's log (the store's SYS:BASE:LOGCFG names it), deciphered with the
// installation's crypto module and log password, one a line; empty when there is no log.
#pragma once

#include <sstream>
#include <string>

#include "framework/bindings/gdm.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/types/base64.h"
#include "qvplatform/file_system.h"
#include "qvplatform/modules.h"
#include "qvplatform/settings.h"

namespace ui_test {

inline std::string FrameworkLogText() {
  const std::string log = GDM::GetPropertyItem("SYS:BASE:LOGCFG", "LOGPATH");
  std::string content, text;
  if (log.empty() || !platform::DefaultFileSystem().ReadFile(log, &content).ok()) return text;
  TQVCrypt crypt(platform::FindLoadedModule("QVCrypt.dll"), "QvSdk");
  const std::string password = platform::ReadSetting("FrameworkLogPassword");
  std::istringstream lines(content);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) text += crypt.SymkeyDecrypt(Base64::Decode(line), password) + "\n";
  }
  return text;
}

}  // namespace ui_test
