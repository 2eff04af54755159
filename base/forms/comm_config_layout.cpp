// The communication settings: the proxy frame (automatic or manual, a proxy with address and
// port, and its user and password), the bank server, and OK, Cancel and Help. The proxy
// password is a secure-input field like every password of the dialogs.
#include "base/forms/dialog_layout.h"
#include "vcl/lists.h"

namespace base_forms {

// The table gives no captions, so PlaceControls sets none, and the controls are known only by
// their names. OkBtn names a handler and no modal_result, so its click does not end the dialog by
// itself and the logic can keep it open after a refused entry. CancelBtn is the reverse: mrCancel
// without a handler, and cancel_button lets Escape press it. Leaving ProxyAddrEd or ProxyPortEd
// fires an exit handler, whichever control takes the focus next.
const DialogLayout& CommConfigLayout() {
  using K = ControlKind;
  // ProxyGrp comes first because the controls inside it look it up by name. Their coordinates
  // count from the group's corner, not the form's: ProxyPortEd ends at 314 + 70 = 384 there, level
  // with the rows of 14 + 370. On the form, the group, the server list and HelpBtn share the right
  // edge 408 (12 + 396, 130 + 278, 330 + 78), so changing one of these widths means adjusting the
  // others.
  static const DialogLayout kLayout = {
      .form = "TComParmCfgFrm",
      .name = "ComParmCfgFrm",
      .template_form = false,
      .client_width = 420,
      .client_height = 326,
      .controls =
          {
              {.kind = K::kGroupBox, .name = "ProxyGrp", .left = 12, .top = 8, .width = 396,
               .height = 228},
              {.kind = K::kRadioButton, .name = "AutoRbtn", .left = 14, .top = 24, .width = 370,
               .height = 20, .parent = "ProxyGrp", .on_click = "AutoRbtnClick"},
              {.kind = K::kRadioButton, .name = "ManualRbtn", .left = 14, .top = 48,
               .width = 370, .height = 20, .parent = "ProxyGrp", .on_click = "ManualRbtnClick"},
              {.kind = K::kBevel, .name = "Bevel1", .left = 14, .top = 74, .width = 370,
               .height = 2, .parent = "ProxyGrp"},
              {.kind = K::kCheckBox, .name = "ProxyChk", .left = 30, .top = 82, .width = 354,
               .height = 20, .parent = "ProxyGrp", .on_click = "ProxyChkClick"},
              {.kind = K::kLabel, .name = "Label3", .left = 30, .top = 112, .width = 70,
               .height = 18, .parent = "ProxyGrp"},
              {.kind = K::kEdit, .name = "ProxyAddrEd", .left = 104, .top = 108, .width = 150,
               .height = 24, .parent = "ProxyGrp", .on_exit = "ProxyAddrEdExit"},
              {.kind = K::kLabel, .name = "Label4", .left = 262, .top = 112, .width = 50,
               .height = 18, .parent = "ProxyGrp"},
              {.kind = K::kEdit, .name = "ProxyPortEd", .left = 314, .top = 108, .width = 70,
               .height = 24, .parent = "ProxyGrp", .on_exit = "ProxyPortEdExit"},
              {.kind = K::kCheckBox, .name = "VerifyChk", .left = 30, .top = 140, .width = 354,
               .height = 20, .parent = "ProxyGrp", .on_click = "VerifyChkClick"},
              {.kind = K::kLabel, .name = "UserNameLb", .left = 46, .top = 170, .width = 100,
               .height = 18, .parent = "ProxyGrp"},
              {.kind = K::kEdit, .name = "UserNameEd", .left = 150, .top = 166, .width = 190,
               .height = 24, .parent = "ProxyGrp"},
              {.kind = K::kLabel, .name = "PasswdLb", .left = 46, .top = 198, .width = 100,
               .height = 18, .parent = "ProxyGrp"},
              {.kind = K::kGuardEdit, .name = "PasswdEd", .left = 150, .top = 194, .width = 190,
               .height = 24, .parent = "ProxyGrp"},
              {.kind = K::kLabel, .name = "lbServers", .left = 16, .top = 252, .width = 110,
               .height = 18},
              {.kind = K::kComboBoxEx, .name = "cbxServers", .left = 130, .top = 248,
               .width = 278, .height = 24, .setup = [](vcl::TControl& control) {
                 if (auto* combo = dynamic_cast<vcl::TCustomComboBox*>(&control)) {
                   // A drop-down list takes a choice but no typed text, so only a listed server
                   // can be selected.
                   combo->SetStyle(vcl::TComboBoxStyle::csDropDownList);
                 }
               }},
              {.kind = K::kBitBtn, .name = "OkBtn", .left = 150, .top = 286, .width = 80,
               .height = 28, .on_click = "OkBtnClick", .default_button = true},
              {.kind = K::kBitBtn, .name = "CancelBtn", .left = 240, .top = 286, .width = 80,
               .height = 28, .modal_result = vcl::mrCancel, .cancel_button = true},
              {.kind = K::kBitBtn, .name = "HelpBtn", .left = 330, .top = 286, .width = 78,
               .height = 28, .on_click = "HelpBtnClick"},
          },
      .first_focus = "AutoRbtn",
  };
  return kLayout;
}

}  // namespace base_forms
