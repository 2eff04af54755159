/*
 * Gives the manager's callers short names for framework and platform routines; each function
 * forwards its arguments and adds no logic of its own.
 */
#include "manager/core/utilities/manager_utilities.h"

#include "framework/common/common_helpers.h"
#include "framework/config/config_registry.h"
#include "framework/system/shell_open.h"
#include "qvplatform/paths.h"

namespace manager {

std::string LocalizeMessageAnsi(const std::string& text, bool flag) {
  return LocalizeMessage(text, flag);
}

std::string TextInCurrentCharsetAnsi(const std::string& text) { return TextToCurrentCharset(text); }

// The result is dropped on purpose: the callee has already told the user why the address did not
// open.
void ShellOpen(const std::string& address) { static_cast<void>(OpenOrSayWhy(address)); }

std::string GetModulePath() { return platform::ProgramPath(); }

bool SaveRegistryValues(platform::RegRoot root, const std::string& keyPath,
                        const std::map<std::string, std::string>& values) {
  // Copies the pairs into the map type the framework's writer takes; the caller's map stays
  // unchanged.
  const RegistryValueMap ordered(values.begin(), values.end());
  return SaveConfigRegistryValues(root, keyPath, ordered);
}

}  // namespace manager
