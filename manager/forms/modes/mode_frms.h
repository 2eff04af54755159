// The business-mode forms on the template form, thin layers over their logic
// (manager/tools/modes/mode_forms.h): the view of a user's modes (TModalViewFrm) and the
// properties of one mode (TModalPropertyFrm), which the view opens on a double click. They make and
// name the controls, bind each event to the logic's handler of the same name and forward. Each
// sends its requests through the user's session with a wait of its own (FormRequestWait): the
// form is disabled while the GUI serves its events, until the answer or the wait's bound.
//
// Threads: the main thread.
#pragma once

#include <memory>
#include <string>

#include "forms/vcl_forms/component_form_view.h"
#include "forms/vcl_forms/template_frm.h"
#include "manager/core/sessions/form_sessions.h"
#include "manager/forms/requests/form_request_wait.h"
#include "manager/tools/modes/mode_forms.h"
#include "vcl/bars.h"
#include "vcl/list_view.h"
#include "vcl/lists.h"
#include "vcl/std_controls.h"

namespace manager {

class TModalPropertyFrm : public forms::TTemplateFrm {
  VCL_CLASS(TModalPropertyFrm, TTemplateFrm)

 public:
  // sessions: the main form's map of sessions, which outlives the form.
  TModalPropertyFrm(vcl::TComponent* owner, QVSdkMainMap& sessions, const std::string& login_name,
                    const QVProperty& mode);
  ~TModalPropertyFrm() override;
  void InitForm() override;

  vcl::TQVPanel *pnlTop, *pnlLeft, *pnlRight, *pnlBottom, *pnlMain, *QVPanel1;
  vcl::TQVGroupBox *groupModals, *groupAcc;
  vcl::TQVLabel *Label1, *Label2, *Label3, *Label4, *Label5;
  vcl::TQVLabel *lbBUSCOD, *lbBUSMOD, *lbCCYNBR, *lbHGHAMT, *lbLOWAMT;
  vcl::TQVCheckBox *ckbRCVLMT, *ckbHaveAuthFlow, *ckbNOOPRLMT;
  vcl::TQVListBox* listAccounts;
  vcl::TQVButton* btnOk;

 private:
  FormRequestWait wait_{*this};
  MapFormSessions sessions_;
  forms::ComponentFormView view_{*this};
  std::unique_ptr<ModalPropertyFormCore> core_;
};

class TModalViewFrm : public forms::TTemplateFrm {
  VCL_CLASS(TModalViewFrm, TTemplateFrm)

 public:
  // sessions: the main form's map of sessions, which outlives the form.
  TModalViewFrm(vcl::TComponent* owner, QVSdkMainMap& sessions, const std::string& login_name);
  ~TModalViewFrm() override;

  vcl::TQVPanel *pnlTop, *pnlClient, *qvpnl1;
  vcl::TQVGroupBox *QVGroupBox1, *QVGroupBox2, *grpTrscod;
  vcl::TQVLabel *Label1, *Label2;
  vcl::TQVComboBox *CombTrsTypCod, *cbxAcc;
  vcl::TQVButton *btnQuery, *btnTrscod;
  vcl::TQVListView *lvResult, *lvResultTrs;
  vcl::TQVSplitter* QVSplitter1;

 private:
  void OpenProperty(const QVProperty& mode);

  QVSdkMainMap& map_;
  FormRequestWait wait_{*this};
  MapFormSessions sessions_;
  std::string login_name_;
  forms::ComponentFormView view_{*this};
  std::unique_ptr<ModalViewFormCore> core_;
};

}  // namespace manager
