/*
 * Lays out the language dialog in pixels and hands it to the CLanguageDialog logic, which works on
 * it through dialogView_. names_ ties the logic's control identifiers to the component names, and
 * a choice in the list goes back to the logic through OnChange. The buttons only set a modal
 * result, which the caller of ShowModal reads.
 */
#include "setup/window/language_frm.h"

#include "forms/vcl_forms/named_component.h"
#include "qvplatform/literal_text.h"
#include "qvplatform/paths.h"
#include "setup/window/setup_pictures.h"

namespace lc = language_controls;

TLanguageFrm::TLanguageFrm(vcl::TComponent* owner, CLanguageDialog& dialog,
                           const std::string& language, const std::string& installerFolder)
    : vcl::TForm(owner) {
  SetName("LanguageFrm");
  SetBorderStyle(vcl::TBorderStyle::bsDialog);
  SetBorderIcons(vcl::biSystemMenu);
  SetPosition(vcl::TPosition::poScreenCenter);
  SetClientWidth(372);
  SetClientHeight(150);
  // The template's own texts, which show until the languages' texts replace them.
  SetCaption("Dialog");
  imgLanguage = forms::PlacedControl<vcl::TQVImage>(*this, *this, "imgLanguage", 16, 16, 50, 50);
  imgLanguage->LoadFromFile(platform::JoinPath(installerFolder, kLanguagePicture));
  lblPrompt = forms::PlacedControl<vcl::TQVLabel>(*this, *this, "lblPrompt", 84, 16, 272, 22);
  lblPrompt->SetCaption(platform::Cp936(u8"请您选择安装语言："));
  cbLanguage = forms::PlacedControl<vcl::TQVComboBox>(*this, *this, "cbLanguage", 84, 44, 272, 28);
  cbLanguage->SetStyle(vcl::TComboBoxStyle::csDropDownList);
  cbLanguage->SetSorted(true);
  btnOk = forms::PlacedControl<vcl::TQVButton>(*this, *this, "btnOk", 176, 106, 84, 30);
  btnOk->SetCaption(platform::Cp936(u8"确定"));
  btnOk->SetModalResult(vcl::mrOk);
  btnOk->SetDefault(true);
  // The button ends at 272 + 84 = 356, in line with the prompt and the list (84 + 272), 16 pixels
  // from the right edge.
  btnCancel = forms::PlacedControl<vcl::TQVButton>(*this, *this, "btnCancel", 272, 106, 84, 30);
  btnCancel->SetCaption(platform::Cp936(u8"取消"));
  btnCancel->SetModalResult(vcl::mrCancel);
  btnCancel->SetCancel(true);
  // The view members were constructed before this body ran, with names_ still empty, so it must be
  // filled before OnInitDialog gets the view. The caption's entry names the form itself.
  names_ = {{kDialogCaption, Name()},
            {lc::kOk, "btnOk"},
            {lc::kCancel, "btnCancel"},
            {lc::kPrompt, "lblPrompt"},
            {lc::kLanguageList, "cbLanguage"}};
  cbLanguage->OnChange = [&dialog](vcl::TObject*) { dialog.OnSelchangeLanguage(); };
  dialog.OnInitDialog(dialogView_, language);
}
