/*
 * Wraps message boxes, registry access and the proxy setting for callers that pass message ids and
 * short key names. Short key names get the application's prefix through AppKey, which needs
 * g_SysInfo to exist and raises TException otherwise; SaveRegistryValuesHklm takes a full key path
 * instead.
 */
#include "framework/system/manager_helpers.h"

#include "framework/bindings/t_qv_crypt.h"
#include "framework/common/common_helpers.h"
#include "framework/config/config_registry.h"
#include "framework/config/proxy_setting.h"
#include "framework/system/sys_info.h"
#include "framework/types/t_exception.h"
#include "qvplatform/paths.h"
#include "qvplatform/user_interface.h"

namespace {

constexpr size_t kMessageIdLength = 7;
constexpr char kQuestionCaption[] = "QVFR003";

std::string AppName() {
  if (g_SysInfo == nullptr) throw TException("The system information is not created.");
  return g_SysInfo->BaseInfo.GetAppName();
}

std::string AppKey(const std::string& subKey) {
  return "SOFTWARE\\ZRT\\" + AppName() + "\\" + subKey;
}

}  // namespace

std::string MessageWithCode(const std::string& text) {
  if (text.size() < kMessageIdLength) return text;
  // The id is cut from the text as passed, while the whole text, id included, goes to
  // LocalizeMessage.
  return text.substr(0, kMessageIdLength) + " " + LocalizeMessage(text, true);
}

void ShowInfoMessage(const std::string& text, const std::string& caption) {
  platform::MessageBoxRequest request;
  request.text = LocalizeMessage(text, true);
  request.caption = caption.empty() ? std::string() : LocalizeMessage(caption, true);
  request.icon = platform::MessageBoxIcon::kInformation;
  request.buttons = platform::MessageBoxButtons::kOk;
  platform::ShowMessageBox(request);
}

int AppMessageBox(const std::string& text, const std::string& caption, uint32_t flags) {
  const std::string shownCaption = caption.empty() ? caption : LocalizeMessage(caption, true);
  return static_cast<int>(
      platform::ShowMessageBox(platform::MessageBoxRequestFromFlags(text, shownCaption, flags)));
}

int AskOkCancel(const std::string& text) {
  // AppMessageBox shows its text as it is, so the text is localized here; the caption stays an id
  // because AppMessageBox localizes it.
  return AppMessageBox(LocalizeMessage(text, true), kQuestionCaption,
                       kMbOkCancel | kMbIconQuestion);
}

bool ReadAppRegistry(const std::string& subKey, QVProperty& out) {
  return ReadConfigMachineKey(AppKey(subKey), out);
}

bool ReadAppRegistryMap(const std::string& subKey, std::map<std::string, std::string>& out) {
  RegistryValueMap values;
  const bool found = ReadConfigMachineKey(AppKey(subKey), values);
  // Values are merged into out: a name already there is overwritten and other entries stay, so a
  // caller that wants only the key's values passes an empty map.
  for (const auto& [name, text] : values) out[name] = text;
  return found;
}

bool WriteAppRegistryMap(const std::string& subKey,
                         const std::map<std::string, std::string>& values) {
  return SaveRegistryValuesHklm(AppKey(subKey), values);
}

bool SaveRegistryValuesHklm(const std::string& keyPath,
                            const std::map<std::string, std::string>& values) {
  const RegistryValueMap ordered(values.begin(), values.end());
  return SaveConfigRegistryValues(platform::kHKeyLocalMachine, keyPath, ordered);
}

std::string FolderOfPath(const std::string& path) {
  const size_t last = path.find_last_of("\\/");
  // "C:\App\Bin" gives "C:\App", and "C:\App\" gives "C:\App" as well.
  return last == std::string::npos ? path : path.substr(0, last);
}

// Relies on ProgramFolder ending in a separator; without one the cut would take off the last
// folder's name.
std::string GetProgramFolder() { return FolderOfPath(platform::ProgramFolder()); }

std::string GetProxySetting() {
  std::map<std::string, std::string> comm;
  // The result is not needed: when the key adds no Proxy value, comm["Proxy"] below yields an
  // empty text.
  ReadAppRegistryMap("Comm", comm);
  return proxy_setting::Cleared(comm["Proxy"], [](const std::string& stored) {
    if (g_QVCrypt == nullptr) throw TException("QVFR048");
    const std::string password = g_QVCrypt->DecodeRC4Base64(stored);
    // Keeps what stands before the first zero byte of the decoded text; when there is none, find
    // returns npos and substr keeps everything.
    return password.substr(0, password.find('\0'));
  });
}
