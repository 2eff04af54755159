// The online login dialog: login name, password and, in certificate mode, the key PIN (or the
// fingerprint tip in its place); below them a strip with the mode switch, the communication
// settings and the two buttons, kept at the bottom as the logic makes the form 170, 180 or 190
// pixels high. LoginBtn and ExitBtn start disabled: InitForm enables them once prepared.
#include "base/forms/dialog_layout.h"
#include "base/forms/layout_controls.h"

namespace base_forms {

const DialogLayout& OnlineLoginLayout() {
  using K = ControlKind;
  static const DialogLayout kLayout = {
      .form = "TOnlineLoginFrm",
      .name = "OnlineLoginFrm",
      .template_form = true,
      .client_width = 400,
      .client_height = 170,
      .controls =
          {
              {.kind = K::kLabel, .name = "LgnNamLb", .left = 20, .top = 16, .width = 110,
               .height = 18},
              {.kind = K::kComboBoxEx, .name = "LgnNamCbx", .left = 136, .top = 12,
               .width = 244, .height = 24},
              {.kind = K::kLabel, .name = "LgnPwdLb", .left = 20, .top = 46, .width = 110,
               .height = 18},
              {.kind = K::kGuardEdit, .name = "LgnPwdEd", .left = 136, .top = 42, .width = 244,
               .height = 24, .on_exit = "LgnPwdEdExit"},
              {.kind = K::kLabel, .name = "IccPwdLb", .left = 20, .top = 76, .width = 110,
               .height = 18, .visible = false},
              {.kind = K::kGuardEdit, .name = "IccPwdEd", .left = 136, .top = 72, .width = 244,
               .height = 24, .on_exit = "IccPwdEdExit", .visible = false},
              {.kind = K::kLabel, .name = "lbFingerPrintTip", .left = 136, .top = 76,
               .width = 244, .height = 18, .visible = false},
              {.kind = K::kImage, .name = "FingerImg", .left = 20, .top = 72, .width = 24,
               .height = 24, .visible = false},
              {.kind = K::kPanel, .name = "ButtonPnl", .height = 60,
               .align = vcl::TAlign::alBottom, .setup = PlainPanel},
              {.kind = K::kLabel, .name = "LgnTyp", .left = 20, .top = 10, .width = 226,
               .height = 18, .parent = "ButtonPnl", .on_click = "LgnTypClick",
               .setup = LinkStyle},
              {.kind = K::kSpeedButton, .name = "btnCommConfig", .left = 256, .top = 4,
               .width = 124, .height = 26, .parent = "ButtonPnl",
               .on_click = "btnCommConfigClick"},
              {.kind = K::kSpeedButton, .name = "LoginBtn", .left = 146, .top = 32, .width = 112,
               .height = 26, .parent = "ButtonPnl", .on_click = "LoginBtnClick",
               .enabled = false},
              {.kind = K::kSpeedButton, .name = "ExitBtn", .left = 268, .top = 32, .width = 112,
               .height = 26, .parent = "ButtonPnl", .on_click = "ExitBtnClick",
               .enabled = false},
          },
      .enter_runs_key_down = true,
      .first_focus = "LgnNamCbx",
  };
  return kLayout;
}

}  // namespace base_forms
