// TLanguageFrm: the language dialog of the installer's start-up on the component layer, a thin
// form over CLanguageDialog (setup/setup_app.h): its picture, prompt, list of languages and the
// OK and Cancel buttons, which the logic labels in the chosen language. A choice in the list runs
// the logic's OnSelchangeLanguage; OK and Cancel end the modal showing (Escape is Cancel).
//
// Made, shown modal and freed on the GUI thread; the dialog's logic must outlive the form.
#pragma once

#include <string>

#include "forms/vcl_forms/component_form_view.h"
#include "setup/form_dialog_view.h"
#include "setup/setup_app.h"
#include "vcl/form.h"
#include "vcl/lists.h"
#include "vcl/std_controls.h"

class TLanguageFrm final : public vcl::TForm {
  VCL_CLASS(TLanguageFrm, TForm)

 public:
  // Shows the languages of the dialog with `language` preselected; the picture is found under
  // the installer's folder.
  TLanguageFrm(vcl::TComponent* owner, CLanguageDialog& dialog, const std::string& language,
               const std::string& installerFolder);

  vcl::TQVImage* imgLanguage;
  vcl::TQVLabel* lblPrompt;
  vcl::TQVComboBox* cbLanguage;
  vcl::TQVButton* btnOk;
  vcl::TQVButton* btnCancel;

 private:
  ControlNames names_;
  forms::ComponentFormView view_{*this};
  FormDialogView dialogView_{view_, names_};
};
