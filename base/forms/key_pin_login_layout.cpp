// The key-PIN login dialog: the key PIN and the two buttons; the fingerprint tip takes the PIN
// field's place (the logic moves it to Left 70) for a fingerprint key.
#include "base/forms/dialog_layout.h"
#include "base/forms/layout_controls.h"

namespace base_forms {

const DialogLayout& KeyPinLoginLayout() {
  using K = ControlKind;
  static const DialogLayout kLayout = {
      .form = "TOfflineLoginFrm",
      .name = "OfflineLoginFrm",
      .caption = u8"证书卡登录",
      .template_form = true,
      .client_width = 340,
      .client_height = 130,
      .controls =
          {
              Label("ICPWLb", u8"证书卡密码：", 20, 24, 100),
              Field(K::kGuardEdit, "IccPwdEd", 124, 20, 196),
              Hidden(Label("lbFingerPrintTip", u8"请在证书卡上按压指纹", 124, 24, 262)),
              {.kind = K::kSpeedButton,
               .name = "LoginBtn",
               .caption = u8"登录",
               .left = 124,
               .top = 62,
               .width = 94,
               .height = 26,
               .on_click = "LoginBtnClick"},
              {.kind = K::kSpeedButton,
               .name = "ExitBtn",
               .caption = u8"退出",
               .left = 226,
               .top = 62,
               .width = 94,
               .height = 26,
               .on_click = "ExitBtnClick"},
          },
      .enter_runs_key_down = true,
      .first_focus = "IccPwdEd",
  };
  return kLayout;
}

}  // namespace base_forms
