// The main form's about form (TAboutFrm) and auto-lock countdown (TAutoLockTipFrm) on the form
// base: thin layers that place and name their controls and run the handlers of their logic
// (manager/core/about/about_forms_core.h) over their own views. Both are used modally: ShowModal,
// then Free. The about form's picture is the program's icon (Images/QVSdkManager.png).
//
// Threads: the main thread.
#pragma once

#include <memory>

#include "forms/vcl_forms/base_template_frm.h"
#include "forms/vcl_forms/component_form_view.h"
#include "manager/core/about/about_forms_core.h"
#include "vcl/std_controls.h"
#include "vcl/timer.h"

namespace manager {

class TAboutFrm : public forms::TBaseTemplateFrm {
  VCL_CLASS(TAboutFrm, TBaseTemplateFrm)

 public:
  explicit TAboutFrm(vcl::TComponent* owner);
  void FormShow(vcl::TObject* sender);
  void HomePageLbClick(vcl::TObject* sender);

  vcl::TQVImage* aboutImg;
  vcl::TQVLabel* TitleLb;
  vcl::TQVLabel* VersionTitle;
  vcl::TQVLabel* VersionLb;
  vcl::TQVLabel* copyrightLb;
  vcl::TQVBevel* Bevel1;
  vcl::TQVLabel* Label3;
  vcl::TQVLabel* Label8;
  vcl::TQVLabel* Label1;
  vcl::TQVLabel* Label9;
  vcl::TQVLabel* Label4;
  vcl::TQVLabel* Label10;
  vcl::TQVLabel* Label5;
  vcl::TQVLabel* Label11;
  vcl::TQVLabel* Label7;
  vcl::TQVLabel* HomePageLb;
  vcl::TQVLabel* Label2;
  vcl::TQVLabel* Label13;
  vcl::TQVBitBtn* OkBtn;

 private:
  forms::ComponentFormView view_{*this};
};

class TAutoLockTipFrm : public forms::TBaseTemplateFrm {
  VCL_CLASS(TAutoLockTipFrm, TBaseTemplateFrm)

 public:
  explicit TAutoLockTipFrm(vcl::TComponent* owner);
  void FormCreate(vcl::TObject* sender);
  void timerLockTimer(vcl::TObject* sender);

  vcl::TQVGroupBox* QVGroupBox1;
  vcl::TQVLabel* lbLockTip;
  vcl::TQVButton* QVButton2;
  vcl::TTimer* timerLock;

 private:
  forms::ComponentFormView view_{*this};
  AutoLockTipCore core_{view_};
};

// The program's icon, as installed: InstallPath + "Images/QVSdkManager.png" (empty without an
// installation).
std::string ProgramIconFile();

}  // namespace manager
