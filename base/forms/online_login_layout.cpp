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
      .caption = u8"银企直联登录",
      .template_form = true,
      .client_width = 400,
      .client_height = 170,
      .controls =
          {
              Label("LgnNamLb", u8"登录名：", 20, 16, 110),
              Field(K::kComboBoxEx, "LgnNamCbx", 136, 12, 244),
              Label("LgnPwdLb", u8"登录密码：", 20, 46, 110),
              Field(K::kGuardEdit, "LgnPwdEd", 136, 42, 244, "LgnPwdEdExit"),
              Hidden(Label("IccPwdLb", u8"证书卡密码：", 20, 76, 110)),
              Hidden(Field(K::kGuardEdit, "IccPwdEd", 136, 72, 244, "IccPwdEdExit")),
              Hidden(Label("lbFingerPrintTip", u8"请在证书卡上按压指纹", 136, 76, 244)),
              Hidden(Placed(K::kImage, "FingerImg", 20, 72, 24, 24)),
              {.kind = K::kPanel,
               .name = "ButtonPnl",
               .height = 60,
               .align = vcl::TAlign::alBottom,
               .setup = PlainPanel},
              {.kind = K::kLabel,
               .name = "LgnTyp",
               .caption = u8"证书卡登录",
               .left = 20,
               .top = 10,
               .width = 226,
               .height = 18,
               .parent = "ButtonPnl",
               .on_click = "LgnTypClick",
               .setup = LinkStyle},
              {.kind = K::kSpeedButton,
               .name = "btnCommConfig",
               .caption = u8"通讯设置",
               .left = 256,
               .top = 4,
               .width = 124,
               .height = 26,
               .parent = "ButtonPnl",
               .on_click = "btnCommConfigClick"},
              {.kind = K::kSpeedButton,
               .name = "LoginBtn",
               .caption = u8"登录",
               .left = 146,
               .top = 32,
               .width = 112,
               .height = 26,
               .parent = "ButtonPnl",
               .on_click = "LoginBtnClick",
               .enabled = false},
              {.kind = K::kSpeedButton,
               .name = "ExitBtn",
               .caption = u8"退出",
               .left = 268,
               .top = 32,
               .width = 112,
               .height = 26,
               .parent = "ButtonPnl",
               .on_click = "ExitBtnClick",
               .enabled = false},
          },
      .enter_runs_key_down = true,
      .first_focus = "LgnNamCbx",
  };
  return kLayout;
}

}  // namespace base_forms
