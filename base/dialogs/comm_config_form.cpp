/*
 * Moves the proxy choice and the server choice between storage and the controls. The constructor
 * loads both through LoadSettings, the click handlers keep enabled states and texts in step with
 * the boxes, and OkBtnClick saves what ProxyValue builds. One handler can set off the next through
 * Check: automatic unchecks ProxyChk, which in turn unchecks VerifyChk. ServerNames, filled during
 * loading, links the combo's index to the name that OK stores.
 */
#include "base/dialogs/comm_config_form.h"

#include <vector>

#include "base/dialog_utilities.h"
#include "base/dialogs/dialog_engine.h"
#include "base/dialogs/form_controls.h"
#include "base/engine_objects.h"
#include "forms/form_view_controls.h"
#include "framework/bindings/gdm.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/common/common_helpers.h"
#include "framework/config/proxy_setting.h"
#include "framework/system/manager_helpers.h"
#include "framework/system/settings_file.h"
#include "framework/system/sys_info.h"
#include "framework/text/validators.h"
#include "framework/types/qv_property_vector.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"

namespace base {
namespace {

constexpr char kServerKey[] = "BASE:SERVER:SELECTED";
constexpr char kHelpTopic[] = "System/Communication parameters setting";

// Keeps empty parts: "a;;b" gives "a", "" and "b", and an empty text gives one empty part, so the
// result is never empty.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? at : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

std::string Piece(const std::vector<std::string>& parts, size_t i) {
  return i < parts.size() ? parts[i] : std::string();
}

// The stored value with its password field deciphered (three ";" parts only).
std::string ClearProxy(const std::string& stored) {
  // The two fixed values carry no password and must come back unchanged, since LoadSettings
  // compares against them.
  if (stored == proxy_setting::kNone || stored == proxy_setting::kAutomatic) return stored;
  std::vector<std::string> parts = Split(stored, ';');
  if (parts.size() != 3) return stored;
  std::string password = Crypt().DecodeRC4Base64(parts[2]);
  password.resize(password.find('\0') == std::string::npos ? password.size() : password.find('\0'));
  return parts[0] + ";" + parts[1] + ";" + password;
}

}  // namespace

TComParmCfgFrm::TComParmCfgFrm(forms::FormView& view, uint64_t owner)
    : forms::FormLogic(view, owner) {
  // An exception leaving the constructor would leave DialogEvents without logic, and it would then
  // cancel the dialog; caught here, the dialog still opens.
  try {
    LoadSettings();
  } catch (const TException& e) {
    ShowErrorMessage(e.GetMessage(), "");
  } catch (...) {
    ShowErrorMessage("Exception!", "");
  }
}

TComParmCfgFrm::~TComParmCfgFrm() { ServerNames.clear(); }

void TComParmCfgFrm::LoadSettings() {
  Engine()->DownloadHostList();
  const std::string selected = GetSettingValue("connect", "SelectedName");
  QVPropertyVector hosts;
  GetSettingRecords("hosts", hosts);
  forms::ViewComboBoxEx servers(view_, "cbxServers");
  for (size_t i = 0; i < hosts.size(); ++i) {
    const std::string name = hosts[i].GetValue("name");
    // The key is the loop index, so it matches the combo's index only while items are added in
    // record order. The map keeps the raw name because the selection is compared and stored in
    // that form.
    ServerNames[static_cast<int>(i)] = name;
    servers.Add(TextToCurrentCharset(name));
    if (!selected.empty() && selected == name) servers.Index(static_cast<int>(i));
  }
  std::map<std::string, std::string> comm;
  ReadAppRegistryMap("Comm", comm);
  const std::string value = proxy_setting::Normalised(ClearProxy(comm["Proxy"]));
  const bool automatic = value == proxy_setting::kAutomatic;
  // These calls run before the texts are filled, because an unchecked ProxyChk clears the address
  // and port and, through VerifyChk, the user and password.
  Check("AutoRbtn", automatic);
  Check("ManualRbtn", !automatic);
  Check("ProxyChk", !automatic && value != proxy_setting::kNone);
  if (automatic || value == proxy_setting::kNone) return;
  // "host:8080;user;pw" splits at ";" into three parts, and the first splits at ":" into "host"
  // and "8080".
  const std::vector<std::string> parts = Split(value, ';');
  const std::vector<std::string> server = Split(Piece(parts, 0), ':');
  view_.SetText("ProxyAddrEd", Piece(server, 0));
  view_.SetText("ProxyPortEd", Piece(server, 1));
  view_.SetText("UserNameEd", Piece(parts, 1));
  view_.SetText("PasswdEd", Piece(parts, 2));
  const bool verify = !Piece(parts, 1).empty();
  // Set on the view directly, so VerifyChkClick does not run and the texts just filled stay; the
  // enabled states must therefore be set here too.
  view_.SetChecked("VerifyChk", verify);
  view_.SetEnabled("UserNameEd", verify);
  view_.SetEnabled("PasswdEd", verify);
}

void TComParmCfgFrm::Check(const std::string& control, bool checked) {
  view_.SetChecked(control, checked);
  if (control == "AutoRbtn") AutoRbtnClick();
  if (control == "ManualRbtn") ManualRbtnClick();
  if (control == "ProxyChk") ProxyChkClick();
  if (control == "VerifyChk") VerifyChkClick();
}

void TComParmCfgFrm::AutoRbtnClick() {
  if (!view_.Checked("AutoRbtn")) return;
  view_.SetEnabled("ProxyChk", false);
  Check("ProxyChk", false);
}

void TComParmCfgFrm::ManualRbtnClick() {
  if (view_.Checked("ManualRbtn")) view_.SetEnabled("ProxyChk", true);
}

void TComParmCfgFrm::ProxyChkClick() {
  const bool on = view_.Checked("ProxyChk");
  for (const char* control : {"ProxyAddrEd", "ProxyPortEd", "VerifyChk"}) {
    view_.SetEnabled(control, on);
  }
  if (on) return;
  view_.SetText("ProxyAddrEd", "");
  view_.SetText("ProxyPortEd", "");
  // Goes through Check so that VerifyChkClick also clears and disables the user and password.
  Check("VerifyChk", false);
}

void TComParmCfgFrm::VerifyChkClick() {
  const bool on = view_.Checked("VerifyChk");
  view_.SetEnabled("UserNameEd", on);
  view_.SetEnabled("PasswdEd", on);
  if (on) return;
  view_.SetText("UserNameEd", "");
  view_.SetText("PasswdEd", "");
}

void TComParmCfgFrm::ProxyAddrEdExit() {
  const std::string address = StrUtil::Trim(view_.Text("ProxyAddrEd"));
  if (!address.empty() && address.find('.') == std::string::npos) ShowErrorMessage("QVSM021", "");
}

void TComParmCfgFrm::ProxyPortEdExit() {
  const std::string port = StrUtil::Trim(view_.Text("ProxyPortEd"));
  if (!port.empty() && !IsAllDigit(port)) ShowErrorMessage("QVSM022", "");
}

void TComParmCfgFrm::HelpBtnClick() { ShowHelpTopic(kHelpTopic); }

std::string TComParmCfgFrm::ProxyValue() {
  if (view_.Checked("AutoRbtn")) return proxy_setting::kAutomatic;
  if (!view_.Checked("ProxyChk")) return proxy_setting::kNone;
  const std::string address = StrUtil::Trim(view_.Text("ProxyAddrEd"));
  const std::string port = StrUtil::Trim(view_.Text("ProxyPortEd"));
  const std::string user = StrUtil::Trim(view_.Text("UserNameEd"));
  const std::string password = StrUtil::Trim(view_.Text("PasswdEd"));
  if (address.empty()) {
    ShowErrorMessage("QVSM017", "");
    return std::string();
  }
  if (port.empty()) {
    ShowErrorMessage("QVSM018", "");
    return std::string();
  }
  // Keeps the three parts ClearProxy expects: without a user, "host:8080;;" comes before the
  // enciphered password.
  return address + ":" + port + ";" + user + ";" + Crypt().EncodeRC4Base64(password);
}

void TComParmCfgFrm::OkBtnClick() {
  const std::string value = ProxyValue();
  if (value.empty()) return;
  // Written first: if it fails, the dialog stays open and this handler has changed neither the
  // settings file nor the store.
  if (!WriteAppRegistryMap("Comm", {{"Proxy", value}})) {
    ShowErrorMessage("QVSM019", "");
    return;
  }
  if (Info().UserInfo.GetStatus() == 1) ShowInfoMessage("QVSM020", "");
  // An index without an entry, as with no server selected, stores an empty name, and the next load
  // then selects nothing.
  const auto chosen = ServerNames.find(view_.ItemIndex("cbxServers"));
  SetSettingValue("connect", "SelectedName",
                  chosen == ServerNames.end() ? std::string() : chosen->second);
  const std::string name = GetSettingValue("connect", "SelectedName");
  QVPropertyVector hosts;
  GetSettingRecords("hosts", hosts);
  const int found = hosts.Find(QVString("name"), QVString(name), 0, true);
  // A name missing from the list leaves the record already in the store as it was.
  if (found >= 0) {
    GDM::SetString(kServerKey, hosts[static_cast<size_t>(found)].ToString(" ;", false, true));
  }
  SetModalResult(forms::kModalOk);
}

}  // namespace base
