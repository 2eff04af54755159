#include "manager/core/utilities/manager_utilities.h"

#include "framework/common/common_helpers.h"
#include "framework/config/config_registry.h"
#include "framework/system/shell_open.h"
#include "qvplatform/paths.h"
#include "qvplatform/user_interface.h"

namespace manager {
namespace {

constexpr char kQuestionCaption[] = "QVFR003";

}  // namespace

std::string LocalizeMessageAnsi(const std::string& text, bool flag) {
  return LocalizeMessage(text, flag);
}

std::string TextInCurrentCharsetAnsi(const std::string& text) { return TextToCurrentCharset(text); }

int AppMessageBox(const std::string& text, const std::string& caption, uint32_t flags) {
  const std::string shownCaption = caption.empty() ? caption : LocalizeMessage(caption, true);
  const platform::MessageBoxRequest request =
      platform::MessageBoxRequestFromFlags(text, shownCaption, flags);
  return static_cast<int>(platform::ShowMessageBox(request));
}

int AskOkCancel(const std::string& text) {
  return AppMessageBox(LocalizeMessage(text, true), kQuestionCaption,
                       kMbOkCancel | kMbIconQuestion);
}

void ShellOpen(const std::string& address) { static_cast<void>(ShellOpenAddress(address)); }

std::string GetModulePath() { return platform::ProgramPath(); }

bool SaveRegistryValues(platform::RegRoot root, const std::string& keyPath,
                        const std::map<std::string, std::string>& values) {
  const RegistryValueMap ordered(values.begin(), values.end());
  return SaveConfigRegistryValues(root, keyPath, ordered);
}

}  // namespace manager
