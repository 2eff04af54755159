// TSettingFrm: the logic of the manager's settings dialog. It shows the options of the Options key
// (manager_options.h) with their defaults, checks what the operator typed and writes it back,
// applies the run-information and run-status choices to the main window and sets the manager's
// business-log and automatic-lock switches.
//
// The widget layer implements SettingsView (the controls' states and texts, and the modal child
// dialogs), binds each control's event to the handler of the same name below, and shows the
// form; MainWindowSettings is the main form's side. Setting a radio button or a check box from
// code does not run its click handler: the logic calls the handlers itself where a click would.
// Errors and information go through the user-interface seam (ShowErrorMessage,
// ShowInfoMessage). Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace manager {

enum class SettingsControl {
  rbSocket,
  rbHttp,
  rbHTTPWEB,
  rbHTTPS,
  edListenPort,
  chkSaveLog,
  chkSaveComLog,
  lbLogPath,
  chkErpCheck,
  btAdd,
  btnDelete,
  chkAutoLock,
  edAutoLockTime,
  btnChangePwd,
  chkRunInfo,
  chkRunStatus,
  btnSet,
  btnExit,
};

// What the settings form shows and what the operator typed or ticked.
class SettingsView {
 public:
  virtual ~SettingsView() = default;
  // Radio buttons and check boxes.
  virtual bool Checked(SettingsControl control) = 0;
  virtual void SetChecked(SettingsControl control, bool checked) = 0;
  // Edits, the log-path label and the exit button's caption.
  virtual std::string Text(SettingsControl control) = 0;
  virtual void SetText(SettingsControl control, const std::string& text) = 0;
  virtual void SetEnabled(SettingsControl control, bool enabled) = 0;
  virtual void SetVisible(SettingsControl control, bool visible) = 0;
  // The rows of listAddress, first to last; adding appends; deleting removes the selected rows.
  virtual std::vector<std::string> AddressRows() = 0;
  virtual void AddAddressRow(const std::string& address) = 0;
  virtual void DeleteSelectedAddressRows() = 0;
  // The allowed-address dialog (TIPSettingFrm) shown modally: the accepted address on OK.
  virtual std::optional<std::string> RunAddressDialog() = 0;
  // The lock-password dialogs shown modally; their results are not used.
  virtual void RunLockPasswordChange() = 0;
  virtual void RunLockPasswordNew() = 0;
  // Ends the modal showing with the result OK.
  virtual void CloseWithOk() = 0;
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

class TSettingFrm {
 public:
  using PackLogs = std::function<void()>;

  // serviceRunning: a request service runs, so the form shows the settings but cannot save them
  // (btnSet hidden, btnExit captioned with SDKM075). packLogs runs the packing of the day's logs.
  TSettingFrm(SettingsView& view, MainWindowSettings& mainWindow, bool serviceRunning,
              PackLogs packLogs);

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
  void Tick(SettingsControl control, const std::string& option);
  void Save();

  SettingsView& view_;
  MainWindowSettings& mainWindow_;
  PackLogs packLogs_;
};

}  // namespace manager
