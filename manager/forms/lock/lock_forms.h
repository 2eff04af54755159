// The three dialogs around the lock password, on the template form: the lock screen (TLockFrm),
// the first password (TLockPwdNewFrm) and the change of the password (TLockPwdChgFrm). Each is a
// thin layer, the example of the form pattern (forms/README.md): it makes and names its controls,
// and its button's click runs the handler of the same name of its logic
// (manager/core/lock/lock_forms_core.h) over the form's own view (forms::ComponentFormView) on the
// lock file of the cipher given. Callers create the form, call ShowModal, test for mrOk where they
// need to, and free it. Once its texts are those of the installation's language (after its
// creation), each form widens its labels' column to the widest caption and grows to keep it.
//
// Threads: the main thread.
#pragma once

#include "forms/vcl_forms/component_form_view.h"
#include "forms/vcl_forms/template_frm.h"
#include "manager/core/lock/lock_forms_core.h"
#include "manager/core/lock/lock_password_file.h"
#include "vcl/edits.h"
#include "vcl/std_controls.h"

namespace manager {

class TLockFrm : public forms::TTemplateFrm {
  VCL_CLASS(TLockFrm, TTemplateFrm)

 public:
  TLockFrm(vcl::TComponent* owner, KeyedFileCipher& cipher);
  void AfterConstruction() override;
  void btnOkClick(vcl::TObject* sender);

  vcl::TQVLabel* lblPwd;
  vcl::TQVGuardEdit* edPwd;
  vcl::TQVButton* btnOk;
  vcl::TQVButton* QVButton2;

 private:
  forms::ComponentFormView view_{*this};
  LockPasswordFile file_;
};

class TLockPwdNewFrm : public forms::TTemplateFrm {
  VCL_CLASS(TLockPwdNewFrm, TTemplateFrm)

 public:
  TLockPwdNewFrm(vcl::TComponent* owner, KeyedFileCipher& cipher);
  void AfterConstruction() override;
  void btnSetClick(vcl::TObject* sender);

  vcl::TQVLabel* lblPwd;
  vcl::TQVGuardEdit* edPwd;
  vcl::TQVLabel* lblPwdRe;
  vcl::TQVGuardEdit* edPwdRe;
  vcl::TQVButton* btnSet;
  vcl::TQVButton* QVButton2;

 private:
  forms::ComponentFormView view_{*this};
  LockPasswordFile file_;
};

class TLockPwdChgFrm : public forms::TTemplateFrm {
  VCL_CLASS(TLockPwdChgFrm, TTemplateFrm)

 public:
  TLockPwdChgFrm(vcl::TComponent* owner, KeyedFileCipher& cipher);
  void AfterConstruction() override;
  void btnChangeClick(vcl::TObject* sender);

  vcl::TQVLabel* lblOldPwd;
  vcl::TQVGuardEdit* edOldPwd;
  vcl::TQVLabel* lblNewPwd;
  vcl::TQVGuardEdit* edNewPwd;
  vcl::TQVLabel* lblNewCfPwd;
  vcl::TQVGuardEdit* edNewCfPwd;
  vcl::TQVLabel* lblTip;
  vcl::TQVButton* btnChange;
  vcl::TQVButton* QVButton2;

 private:
  forms::ComponentFormView view_{*this};
  LockPasswordFile file_;
};

}  // namespace manager
