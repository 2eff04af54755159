// The settings dialog (TSettingFrm) and its allowed-address dialog (TIPSettingFrm) on the form
// base, thin layers over their logic (manager/tools/settings/): they make and name the controls,
// bind each event to the logic's handler of the same name and forward. The settings dialog opens
// the address dialog and the lock-password dialogs itself (SettingsDialogs), packs the day's logs
// from its last tab (manager/tools/log_packing/) and applies the run panels to the main window
// through the MainWindowSettings it is given.
//
// Threads: the main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "forms/vcl_forms/component_form_view.h"
#include "forms/vcl_forms/template_frm.h"
#include "manager/tools/settings/address_form.h"
#include "manager/tools/settings/settings_form.h"
#include "vcl/edits.h"
#include "vcl/list_view.h"
#include "vcl/pages.h"
#include "vcl/std_controls.h"

namespace manager {

class TQVCryptSub;

class TIPSettingFrm : public forms::TBaseTemplateFrm {
  VCL_CLASS(TIPSettingFrm, TBaseTemplateFrm)

 public:
  explicit TIPSettingFrm(vcl::TComponent* owner);
  void btnOkClick(vcl::TObject* sender);
  // The accepted address, after the dialog closed with OK.
  std::string GetAddress() const { return core_.GetAddress(); }

  vcl::TQVGroupBox* QVGroupBox1;
  vcl::TQVLabel* lbAddr;
  vcl::TQVEdit* edAddr;
  vcl::TQVButton* btnOk;
  vcl::TQVButton* btnCancel;

 private:
  forms::ComponentFormView view_{*this};
  IPSettingFormCore core_{view_};
};

// What the settings dialog works with besides its controls.
struct SettingFrmServices {
  MainWindowSettings* main_window = nullptr;  // required
  // The manager's crypto binding: the lock file's cipher and the communication log's decoder;
  // null: the lock-password dialogs and the log packing are not offered.
  TQVCryptSub* crypt = nullptr;
};

class TSettingFrm : public forms::TTemplateFrm, public SettingsDialogs {
  VCL_CLASS(TSettingFrm, TTemplateFrm)

 public:
  TSettingFrm(vcl::TComponent* owner, bool service_running, SettingFrmServices services);
  ~TSettingFrm() override;

  // The click handlers are published under the logic's names (btnSetClick, rbHttpClick ...).
  void FormCreate(vcl::TObject* sender);
  void listAddressSelectItem(vcl::TObject* sender, vcl::TListItem* item, bool selected);

  vcl::TQVPageControl* pcSetting;
  vcl::TTabSheet *tsService, *tsLog, *tsAddress, *tsLock, *tsRunInfo;
  vcl::TQVLabel *lbServiceType, *lbListenPort, *lbPortHint;
  vcl::TQVRadioButton *rbSocket, *rbHttp, *rbHTTPWEB, *rbHTTPS;
  vcl::TQVEdit* edListenPort;
  vcl::TQVCheckBox *chkSaveLog, *chkSaveComLog;
  vcl::TQVLabel *lbLogPathTitle, *lbLogPath;
  vcl::TQVCheckBox* chkErpCheck;
  vcl::TQVListView* listAddress;
  vcl::TQVButton *btAdd, *btnDelete;
  vcl::TQVCheckBox* chkAutoLock;
  vcl::TQVLabel *lbAutoLockTime, *lbLockTimeHint;
  vcl::TQVEdit* edAutoLockTime;
  vcl::TQVButton* btnChangePwd;
  vcl::TQVCheckBox *chkRunInfo, *chkRunStatus;
  vcl::TQVButton* QVButton1;
  vcl::TQVLabel* lbTips;
  vcl::TQVButton *btnSet, *btnExit;

 private:
  std::optional<std::string> RunAddressDialog() override;
  void RunLockPasswordChange() override;
  void RunLockPasswordNew() override;
  void BuildServicePage();
  void BuildLogPage();
  void BuildAddressPage();
  void BuildLockPage();
  void BuildRunInfoPage();
  vcl::TTabSheet* Page(const char* name, const char8_t* caption);
  void Handler(const char* name, void (SettingFormCore::*handler)());

  SettingFrmServices services_;
  bool service_running_ = false;
  forms::ComponentFormView view_{*this};
  std::unique_ptr<SettingFormCore> core_;
};

}  // namespace manager
