#include "manager/tools/settings/settings_form.h"

#include <charconv>
#include <exception>
#include <utility>

#include "framework/common/common_helpers.h"
#include "framework/system/manager_helpers.h"
#include "framework/types/qv_string.h"
#include "framework/types/t_exception.h"
#include "manager/core/options/manager_options.h"
#include "manager/core/options/option_switches.h"
#include "qvplatform/paths.h"

namespace manager {
namespace {

constexpr char kAddressSeparator[] = "; ";
constexpr char kAddressList[] = "listAddress";

// The service types in the order they are tested, with the port each button proposes.
struct ServiceTypeButton {
  const char* button;
  const char* type;
  void (SettingFormCore::*click)();
};
constexpr ServiceTypeButton kServiceTypes[] = {
    {"rbHTTPWEB", "HTTPWEB", &SettingFormCore::rbHTTPWEBClick},
    {"rbHTTPS", "HTTPS", &SettingFormCore::rbHTTPSClick},
    {"rbHttp", "HTTP", &SettingFormCore::rbHttpClick},
    {"rbSocket", "SOCKET", &SettingFormCore::rbSocketClick},
};

QVString Option(const char* name) { return GetOption(name, false, QVString()); }
// A switch that the form stores its default for when blank: the default the program applies.
QVString OptionOrDefault(const char* name) { return GetOption(name, true, SwitchDefault(name)); }

// A refused value: the message's text without its id, as the saving steps raise it.
[[noreturn]] void Refuse(const char* messageId) {
  throw TException(LocalizeMessage(messageId, true));
}

// The whole text as a decimal integer, as the run time's conversion reads it; anything else
// fails with the conversion's own message.
int StrictInt(const std::string& text) {
  int value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, value);
  if (first == last || error != std::errc() || end != last) {
    throw TException("'" + text + "' is not a valid integer value");
  }
  return value;
}

// The trimmed text of an edit that must hold a number from low to high.
std::string CheckedNumber(const forms::FormView& view, const char* edit, int low, int high,
                          const char* emptyId, const char* rangeId) {
  const std::string text = QVString(view.Text(edit)).Trim();
  if (text.empty()) Refuse(emptyId);
  const int value = StrictInt(text);
  if (value < low || value > high) Refuse(rangeId);
  return text;
}

std::string JoinAddresses(const std::vector<std::string>& rows) {
  std::string joined;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) joined += kAddressSeparator;
    joined += rows[i];
  }
  return joined;
}

}  // namespace

SettingFormCore::SettingFormCore(forms::FormView& view, SettingsDialogs& dialogs,
                                 MainWindowSettings& mainWindow, bool serviceRunning,
                                 PackLogs packLogs)
    : view_(view), dialogs_(dialogs), main_window_(mainWindow), pack_logs_(std::move(packLogs)) {
  if (serviceRunning) {
    view_.SetVisible("btnSet", false);
    view_.SetText("btnExit", LocalizeMessage("SDKM075", true));
  }
}

void SettingFormCore::Tick(const char* control, const char* option, const QVString& value) {
  view_.SetChecked(control, SwitchOn(option, value));
}

void SettingFormCore::FormCreate() {
  try {
    const QVString type = Option(kOptServiceType);
    for (const ServiceTypeButton& row : kServiceTypes) {
      if (type == row.type) {
        view_.SetChecked(row.button, true);
        (this->*row.click)();
        break;
      }
    }
    view_.SetText("edListenPort", GetServicePort(kManagerAppName));
    Tick("chkSaveLog", kOptSaveLog, Option(kOptSaveLog));
    Tick("chkSaveComLog", kOptSaveComLog, OptionOrDefault(kOptSaveComLog));
    // Shown as the operator finds the folder on this system, with its separators.
    view_.SetText("lbLogPath", platform::ResolvePath(GetLogFolder(kManagerAppName)));
    Tick("chkErpCheck", kOptIPAddressCheck, Option(kOptIPAddressCheck));
    for (const QVString& address : Option(kOptIPCheckList).Split(kAddressSeparator, false)) {
      AddAddressRow(address);
    }
    Tick("chkAutoLock", kOptAutoLock, Option(kOptAutoLock));
    chkErpCheckClick();
    view_.SetText("edAutoLockTime", Option(kOptAutoLockTime));
    view_.SetEnabled("btnChangePwd", ReadSwitch(kOptLockPwdSet));
    Tick("chkRunInfo", kOptRunInfo, OptionOrDefault(kOptRunInfo));
    Tick("chkRunStatus", kOptRunStatus, OptionOrDefault(kOptRunStatus));
  } catch (const TException& e) {
    ShowErrorMessage("SDKM080  ;" + e.GetMessage(), "");
  } catch (const std::exception& e) {
    ShowErrorMessage("SDKM080  ;" + std::string(e.what()), "");
  }
}

void SettingFormCore::btnSetClick() {
  try {
    Save();
  } catch (const TException& e) {
    ShowErrorMessage("SDKM079  ;" + e.GetMessage(), "");
  } catch (const std::exception& e) {
    ShowErrorMessage("SDKM079  ;" + std::string(e.what()), "");
  }
}

void SettingFormCore::Save() {
  const ServiceTypeButton* chosen = nullptr;
  for (const ServiceTypeButton& row : kServiceTypes) {
    if (view_.Checked(row.button)) {
      chosen = &row;
      break;
    }
  }
  if (chosen == nullptr) Refuse("SDKM093");
  const std::string port = CheckedNumber(view_, "edListenPort", 1, 65535, "SDKM083", "SDKM081");
  const bool saveLog = view_.Checked("chkSaveLog");
  const bool saveComLog = view_.Checked("chkSaveComLog");
  const bool addressCheck = view_.Checked("chkErpCheck");
  // The rows and the time as shown are kept when their switch is off: the operator who switches
  // the check or the lock on again finds them as they were.
  const std::string addresses = JoinAddresses(AddressRows());
  const bool autoLock = view_.Checked("chkAutoLock");
  std::string lockTime = QVString(view_.Text("edAutoLockTime")).Trim();
  if (autoLock) {
    lockTime = CheckedNumber(view_, "edAutoLockTime", 1, 1440, "SDKM084", "SDKM082");
    // Automatic locking wants a password; the operator may still decline to set one.
    if (!ReadSwitch(kOptLockPwdSet)) dialogs_.RunLockPasswordNew();
  }

  const bool runInfo = view_.Checked("chkRunInfo");
  main_window_.ApplyRunInfo(runInfo);
  const bool runStatus = view_.Checked("chkRunStatus");
  const bool switchingOn = runStatus && !SwitchOn(kOptRunStatus, OptionOrDefault(kOptRunStatus));
  main_window_.ApplyRunStatus(runStatus, switchingOn);

  SetOption(kOptServiceType, chosen->type);
  SetServicePort(kManagerAppName, port);
  SetOption(kOptSaveLog, SwitchText(saveLog));
  SetOption(kOptSaveComLog, SwitchText(saveComLog));
  SetOption(kOptIPAddressCheck, SwitchText(addressCheck));
  SetOption(kOptIPCheckList, addresses);
  SetOption(kOptAutoLock, SwitchText(autoLock));
  SetOption(kOptAutoLockTime, lockTime);
  SetOption(kOptRunInfo, SwitchText(runInfo));
  SetOption(kOptRunStatus, SwitchText(runStatus));

  main_window_.SetSaveLog(saveLog);
  main_window_.SetAutoLock(autoLock);
  ShowInfoMessage("SDKM078", "");
  view_.SetModalResult(forms::kModalOk);
}

void SettingFormCore::rbHTTPWEBClick() { view_.SetText("edListenPort", "8080"); }
void SettingFormCore::rbHttpClick() { view_.SetText("edListenPort", "8080"); }
void SettingFormCore::rbSocketClick() { view_.SetText("edListenPort", "1080"); }
void SettingFormCore::rbHTTPSClick() { view_.SetText("edListenPort", "443"); }

void SettingFormCore::chkErpCheckClick() {
  view_.SetEnabled("btAdd", view_.Checked("chkErpCheck"));
}

void SettingFormCore::listAddressSelectItem(bool selected) {
  view_.SetEnabled("btnDelete", selected);
}

void SettingFormCore::btAddClick() {
  if (const std::optional<std::string> address = dialogs_.RunAddressDialog()) {
    AddAddressRow(*address);
  }
}

void SettingFormCore::btnDeleteClick() {
  std::vector<forms::ListViewRow> kept;
  for (const forms::ListViewRow& row : view_.Rows(kAddressList)) {
    if (!row.selected) kept.push_back(row);
  }
  view_.SetRows(kAddressList, kept);
  // The selected rows are gone, and with them what the button deletes; the list reports no
  // change of selection for rows it lost.
  view_.SetEnabled("btnDelete", false);
}

std::vector<std::string> SettingFormCore::AddressRows() const {
  std::vector<std::string> addresses;
  for (const forms::ListViewRow& row : view_.Rows(kAddressList)) addresses.push_back(row.caption);
  return addresses;
}

void SettingFormCore::AddAddressRow(const std::string& address) {
  std::vector<forms::ListViewRow> rows = view_.Rows(kAddressList);
  rows.push_back({address, {}, false});
  view_.SetRows(kAddressList, rows);
}

void SettingFormCore::btnChangePwdClick() { dialogs_.RunLockPasswordChange(); }

void SettingFormCore::QVButton1Click() {
  if (pack_logs_) pack_logs_();
}

}  // namespace manager
