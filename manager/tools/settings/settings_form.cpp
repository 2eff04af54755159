#include "manager/tools/settings/settings_form.h"

#include <charconv>
#include <exception>
#include <utility>

#include "framework/common/common_helpers.h"
#include "framework/system/manager_helpers.h"
#include "framework/types/qv_string.h"
#include "framework/types/t_exception.h"
#include "manager/core/options/manager_options.h"

namespace manager {
namespace {

constexpr char kTrue[] = "TRUE";
constexpr char kFalse[] = "FALSE";
constexpr char kAddressSeparator[] = "; ";

// The service types in the order they are tested, with the port each button proposes.
struct ServiceTypeButton {
  SettingsControl button;
  const char* type;
  void (TSettingFrm::*click)();
};
constexpr ServiceTypeButton kServiceTypes[] = {
    {SettingsControl::rbHTTPWEB, "HTTPWEB", &TSettingFrm::rbHTTPWEBClick},
    {SettingsControl::rbHTTPS, "HTTPS", &TSettingFrm::rbHTTPSClick},
    {SettingsControl::rbHttp, "HTTP", &TSettingFrm::rbHttpClick},
    {SettingsControl::rbSocket, "SOCKET", &TSettingFrm::rbSocketClick},
};

const char* BoolText(bool on) { return on ? kTrue : kFalse; }

QVString Option(const char* name) { return GetOption(name, false, QVString()); }
QVString OptionOrDefault(const char* name, const char* defaultValue) {
  return GetOption(name, true, defaultValue);
}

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
std::string CheckedNumber(SettingsView& view, SettingsControl edit, int low, int high,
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

TSettingFrm::TSettingFrm(SettingsView& view, MainWindowSettings& mainWindow, bool serviceRunning,
                         PackLogs packLogs)
    : view_(view), mainWindow_(mainWindow), packLogs_(std::move(packLogs)) {
  if (serviceRunning) {
    view_.SetVisible(SettingsControl::btnSet, false);
    view_.SetText(SettingsControl::btnExit, LocalizeMessage("SDKM075", true));
  }
}

void TSettingFrm::Tick(SettingsControl control, const std::string& option) {
  view_.SetChecked(control, option == kTrue);
}

void TSettingFrm::FormCreate() {
  try {
    const QVString type = Option(kOptServiceType);
    for (const ServiceTypeButton& row : kServiceTypes) {
      if (type == row.type) {
        view_.SetChecked(row.button, true);
        (this->*row.click)();
        break;
      }
    }
    view_.SetText(SettingsControl::edListenPort, GetServicePort(kManagerAppName));
    Tick(SettingsControl::chkSaveLog, Option(kOptSaveLog));
    Tick(SettingsControl::chkSaveComLog, OptionOrDefault(kOptSaveComLog, kFalse));
    view_.SetText(SettingsControl::lbLogPath, GetLogFolder(kManagerAppName));
    Tick(SettingsControl::chkErpCheck, Option(kOptIPAddressCheck));
    for (const QVString& address : Option(kOptIPCheckList).Split(kAddressSeparator, false)) {
      view_.AddAddressRow(address);
    }
    Tick(SettingsControl::chkAutoLock, Option(kOptAutoLock));
    chkErpCheckClick();
    view_.SetText(SettingsControl::edAutoLockTime, Option(kOptAutoLockTime));
    view_.SetEnabled(SettingsControl::btnChangePwd, Option(kOptLockPwdSet) == kTrue);
    Tick(SettingsControl::chkRunInfo, OptionOrDefault(kOptRunInfo, kTrue));
    Tick(SettingsControl::chkRunStatus, OptionOrDefault(kOptRunStatus, kTrue));
  } catch (const TException& e) {
    ShowErrorMessage("SDKM080  ;" + e.GetMessage(), "");
  } catch (const std::exception& e) {
    ShowErrorMessage("SDKM080  ;" + std::string(e.what()), "");
  }
}

void TSettingFrm::btnSetClick() {
  try {
    Save();
  } catch (const TException& e) {
    ShowErrorMessage("SDKM079  ;" + e.GetMessage(), "");
  } catch (const std::exception& e) {
    ShowErrorMessage("SDKM079  ;" + std::string(e.what()), "");
  }
}

void TSettingFrm::Save() {
  const ServiceTypeButton* chosen = nullptr;
  for (const ServiceTypeButton& row : kServiceTypes) {
    if (view_.Checked(row.button)) {
      chosen = &row;
      break;
    }
  }
  if (chosen == nullptr) Refuse("SDKM093");
  const std::string port =
      CheckedNumber(view_, SettingsControl::edListenPort, 1, 65535, "SDKM083", "SDKM081");
  const bool saveLog = view_.Checked(SettingsControl::chkSaveLog);
  const bool saveComLog = view_.Checked(SettingsControl::chkSaveComLog);
  const bool addressCheck = view_.Checked(SettingsControl::chkErpCheck);
  const std::string addresses = addressCheck ? JoinAddresses(view_.AddressRows()) : std::string();
  const bool autoLock = view_.Checked(SettingsControl::chkAutoLock);
  std::string lockTime;
  if (autoLock) {
    lockTime = CheckedNumber(view_, SettingsControl::edAutoLockTime, 1, 1440, "SDKM084", "SDKM082");
    // Automatic locking wants a password; the operator may still decline to set one.
    if (Option(kOptLockPwdSet) != kTrue) view_.RunLockPasswordNew();
  }

  const bool runInfo = view_.Checked(SettingsControl::chkRunInfo);
  mainWindow_.ApplyRunInfo(runInfo);
  const bool runStatus = view_.Checked(SettingsControl::chkRunStatus);
  const bool switchingOn = runStatus && OptionOrDefault(kOptRunStatus, kTrue) == kFalse;
  mainWindow_.ApplyRunStatus(runStatus, switchingOn);

  SetOption(kOptServiceType, chosen->type);
  SetServicePort(kManagerAppName, port);
  SetOption(kOptSaveLog, BoolText(saveLog));
  SetOption(kOptSaveComLog, BoolText(saveComLog));
  SetOption(kOptIPAddressCheck, BoolText(addressCheck));
  SetOption(kOptIPCheckList, addresses);
  SetOption(kOptAutoLock, BoolText(autoLock));
  SetOption(kOptAutoLockTime, lockTime);
  SetOption(kOptRunInfo, BoolText(runInfo));
  SetOption(kOptRunStatus, BoolText(runStatus));

  mainWindow_.SetSaveLog(saveLog);
  mainWindow_.SetAutoLock(autoLock);
  ShowInfoMessage("SDKM078", "");
  view_.CloseWithOk();
}

void TSettingFrm::rbHTTPWEBClick() { view_.SetText(SettingsControl::edListenPort, "8080"); }
void TSettingFrm::rbHttpClick() { view_.SetText(SettingsControl::edListenPort, "8080"); }
void TSettingFrm::rbSocketClick() { view_.SetText(SettingsControl::edListenPort, "1080"); }
void TSettingFrm::rbHTTPSClick() { view_.SetText(SettingsControl::edListenPort, "443"); }

void TSettingFrm::chkErpCheckClick() {
  view_.SetEnabled(SettingsControl::btAdd, view_.Checked(SettingsControl::chkErpCheck));
}

void TSettingFrm::listAddressSelectItem(bool selected) {
  view_.SetEnabled(SettingsControl::btnDelete, selected);
}

void TSettingFrm::btAddClick() {
  if (const std::optional<std::string> address = view_.RunAddressDialog()) {
    view_.AddAddressRow(*address);
  }
}

void TSettingFrm::btnDeleteClick() { view_.DeleteSelectedAddressRows(); }

void TSettingFrm::btnChangePwdClick() { view_.RunLockPasswordChange(); }

void TSettingFrm::QVButton1Click() {
  if (packLogs_) packLogs_();
}

}  // namespace manager
