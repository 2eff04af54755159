/*
 * Settles the two addresses the main form opens. The bank's value is trimmed and must pass the
 * scheme test, or the built-in guide takes its place; the log path hangs the local year under the
 * log folder.
 */
#include "manager/core/mainform/main_form_help.h"

#include "framework/system/t_sys_property.h"
#include "framework/types/qv_string.h"
#include "manager/core/options/manager_options.h"
#include "manager/core/utilities/manager_utilities.h"
#include "qvplatform/paths.h"

namespace manager {
namespace {

// Whether the address is an http or https one (the scheme in any case, something after it).
bool IsWebAddress(const std::string& address) {
  for (const std::string scheme : {"http://", "https://"}) {
    if (address.size() > scheme.size() &&
        QVString::ToLower(address.substr(0, scheme.size())) == scheme) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string DevelopGuideAddressOf(const std::string& bank_value) {
  const std::string bank = QVString::Trim(bank_value);
  return IsWebAddress(bank) ? bank : std::string(kBuiltInDevelopGuide);
}

std::string DevelopGuideAddress() {
  return DevelopGuideAddressOf(
      g_SysProperty != nullptr ? g_SysProperty->GetSysParamByKey("QVSDK", "DevelopGuideURL") : "");
}

std::string SystemLogPath(LogClock::time_point now) {
  return platform::ResolvePath(GetLogFolder(kManagerAppName) + YearText(ToLocalStamp(now)) +
                               "\\SysLog.txt");
}

}  // namespace manager
