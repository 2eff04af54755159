// The new user's initialisation: who asks (user number or login name) and the code request;
// then the code, the identity document (its type shown, the last characters of its number
// typed), the chosen login name and the password twice (secure input), OK and Cancel.
#include "base/forms/dialog_layout.h"
#include "base/forms/layout_controls.h"

namespace base_forms {

const DialogLayout& NewUserLayout() {
  using K = ControlKind;
  static const DialogLayout kLayout = {
      .form = "TNewUserRegistrationFrm",
      .name = "NewUserRegistrationFrm",
      .caption = u8"新用户初始化",
      .template_form = true,
      .client_width = 470,
      .client_height = 338,
      .controls =
          {
              {.kind = K::kLabel,
               .name = "lbTitle",
               .caption = u8"首次登录前，请先获取验证码，再设置您的登录名和登录密码。",
               .left = 16,
               .top = 10,
               .width = 438,
               .height = 36,
               .setup = Wrapped},
              Label("QVLabel1", u8"用户编号或登录名：", 16, 58, 172),
              Field(K::kEdit, "edUsrNbr", 192, 54, 150),
              {.kind = K::kBitBtn,
               .name = "btnSendCode",
               .caption = u8"获取验证码",
               .left = 350,
               .top = 52,
               .width = 104,
               .height = 28,
               .on_click = "btnSendCodeClick"},
              Label("QVLabel2", u8"验证码：", 16, 90, 172),
              Field(K::kEdit, "verifyCodeEd", 192, 86, 150),
              Label("CertTypeLb", u8"证件类型：", 16, 120, 172),
              {.kind = K::kEdit,
               .name = "certTypeEd",
               .left = 192,
               .top = 116,
               .width = 150,
               .height = 24,
               .setup = ReadOnly},
              Label("QVLabel3", u8"证件号码后4位：", 16, 150, 172),
              Field(K::kEdit, "edCertId", 192, 146, 70),
              Label("QVLabel4", u8"新登录名：", 16, 180, 172),
              Field(K::kEdit, "newLoginNameEd", 192, 176, 150),
              Label("newPwdLb", u8"登录密码：", 16, 210, 172),
              Field(K::kGuardEdit, "newPasswordEd", 192, 206, 150),
              Label("confNewPwdLb", u8"确认登录密码：", 16, 240, 172),
              Field(K::kGuardEdit, "confirmPasswordEd", 192, 236, 150),
              OkButton(274, 276),
              CancelButton(368, 276),
          },
      .first_focus = "edUsrNbr",
  };
  return kLayout;
}

}  // namespace base_forms
