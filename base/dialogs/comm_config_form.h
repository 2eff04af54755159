// TComParmCfgFrm: the communication settings dialog's logic. It chooses how the system reaches
// the bank (the system's automatic proxy configuration, a direct connection, or a manual proxy
// with address, port and an optional user and password) and which server of the downloaded
// server list is used. OK stores the proxy choice as the value "Proxy" of the application's key
// "Comm" (the password field enciphered as the login engine reads it), the server's name as
// "connect" / "SelectedName" of the settings file and the server's record under
// "BASE:SERVER:SELECTED" in the store. Nothing is stored before OK.
//
// Controls: AutoRbtn, ManualRbtn, ProxyChk, ProxyAddrEd, ProxyPortEd, VerifyChk, UserNameEd,
// PasswdEd, cbxServers, OkBtn, CancelBtn, HelpBtn. The enabled states follow the check states
// at all times, right after construction too.
//
// The dialog's thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "forms/form_logic.h"

namespace base {

class TComParmCfgFrm : public forms::FormLogic {
 public:
  // Downloads the server list and loads the stored choice; a failure is shown and the dialog is
  // built with whatever was loaded.
  TComParmCfgFrm(forms::FormView& view, uint64_t owner);
  ~TComParmCfgFrm() override;

  void OkBtnClick();
  void AutoRbtnClick();
  void ManualRbtnClick();
  void ProxyChkClick();
  void VerifyChkClick();
  void ProxyAddrEdExit();
  void ProxyPortEdExit();
  void HelpBtnClick();

  // Combo item index -> the untranslated server name shown there.
  const std::map<int, std::string>& Servers() const { return ServerNames; }

 private:
  void LoadSettings();
  // Checks or unchecks a box from code and runs its click handler, as a click would.
  void Check(const std::string& control, bool checked);
  // The value to store, or empty when the input is refused (the refusal shown).
  std::string ProxyValue();

  // Combo item index -> the untranslated server name shown there.
  std::map<int, std::string> ServerNames;
};

}  // namespace base
