// SettingFormCore: the logic of the manager's settings dialog. It shows the options of the Options
// key (manager_options.h), each switch as the program applies it with the switch's one default
// (option_switches.h), checks what the operator typed and writes back what the form shows,
// applies the run-information and run-status choices to the main window and sets the manager's
// business-log and automatic-lock switches.
//
// It works on the form's FormView (forms/form_view.h) by the controls' names: the radio buttons
// rbSocket, rbHttp, rbHTTPWEB, rbHTTPS; the edits edListenPort and edAutoLockTime; the check
// boxes chkSaveLog, chkSaveComLog, chkErpCheck, chkAutoLock, chkRunInfo, chkRunStatus; the label
// lbLogPath; the list view listAddress (one row an address, its caption); the buttons btAdd,
// btnDelete, btnChangePwd, btnSet and btnExit. The widget layer binds each control's event to
// the handler of the same name below, opens the child dialogs (SettingsDialogs) and shows the
// form; MainWindowSettings is the main form's side. Setting a radio button or a check box from
// code does not run its click handler: the logic calls the handlers itself where a click would.
// Errors and information go through the user-interface seam (ShowErrorMessage,
// ShowInfoMessage). Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "forms/form_view.h"
#include "framework/types/qv_string.h"

namespace manager {

// The modal dialogs the settings form opens.
class SettingsDialogs {
 public:
  virtual ~SettingsDialogs() = default;
  // The allowed-address dialog (IPSettingFormCore) shown modally: the accepted address on OK.
  virtual std::optional<std::string> RunAddressDialog() = 0;
  // The lock-password dialogs shown modally; their results are not used.
  virtual void RunLockPasswordChange() = 0;
  virtual void RunLockPasswordNew() = 0;
};

// What saving applies to the main window and the process at once.
class MainWindowSettings {
 public:
  virtual ~MainWindowSettings() = default;
  // Shown: the run-information box visible, its timer on, the log list's box on the left, 637
  // pixels wide. Hidden: the box hidden, the log list filling the panel, the timer off and the
  // run-information object freed.
  virtual void ApplyRunInfo(bool shown) = 0;
  // Shown: the log panel 365 high, the status panel and the chart's box visible, the chart's
  // timer on at 600,000 ms, and an empty chart page drawn when drawEmptyPage (the chart is being
  // switched on). Hidden: the status panel and the chart's box hidden, the log panel 513 high,
  // the timer off and the chart object freed.
  virtual void ApplyRunStatus(bool shown, bool drawEmptyPage) = 0;
  // The business-message log switch (g_SaveLog) and the automatic-lock switch (g_AutoLock).
  virtual void SetSaveLog(bool on) = 0;
  virtual void SetAutoLock(bool on) = 0;
};

class SettingFormCore {
 public:
  using PackLogs = std::function<void()>;

  // serviceRunning: a request service runs, so the form shows the settings but cannot save them
  // (btnSet hidden, btnExit captioned with SDKM075). packLogs runs the packing of the day's logs.
  SettingFormCore(forms::FormView& view, SettingsDialogs& dialogs, MainWindowSettings& mainWindow,
                  bool serviceRunning, PackLogs packLogs);

  // Fills the controls from the options; a failure shows SDKM080 with its text and leaves what
  // was filled.
  void FormCreate();
  // Checks, applies and saves; a refused value shows SDKM079 with its text, saves nothing and
  // leaves the form open.
  void btnSetClick();

  void rbHTTPWEBClick();
  void rbHttpClick();
  void rbSocketClick();
  void rbHTTPSClick();
  // The one click handler of chkSaveLog, chkSaveComLog, chkErpCheck and chkAutoLock.
  void chkErpCheckClick();
  void listAddressSelectItem(bool selected);
  void btAddClick();
  void btnDeleteClick();
  void btnChangePwdClick();
  void QVButton1Click();

 private:
  // Ticks the box as the program applies the switch's value.
  void Tick(const char* control, const char* option, const QVString& value);
  void Save();
  // The captions of listAddress's rows, first to last.
  std::vector<std::string> AddressRows() const;
  void AddAddressRow(const std::string& address);

  forms::FormView& view_;
  SettingsDialogs& dialogs_;
  MainWindowSettings& main_window_;
  PackLogs pack_logs_;
};

}  // namespace manager
