// The login name change: the current name, the new one twice, OK and Cancel.
#include "base/forms/dialog_layout.h"
#include "base/forms/layout_controls.h"

namespace base_forms {

// CurName has no design text, so it starts empty, and the focus goes to NewNameEd. Fields sit 4
// pixels above their labels, 44 against 48 and 74 against 78. Fields and Cancel button share a
// right edge: 170 + 194 = 278 + 86 = 364.
const DialogLayout& LoginNameChangeLayout() {
  using K = ControlKind;
  static const DialogLayout kLayout = {
      .form = "TModifyLoginNameFrm",
      .name = "ModifyLoginNameFrm",
      .caption = u8"修改登录名",
      .template_form = true,
      .client_width = 380,
      .client_height = 176,
      .controls =
          {
              Label("Label1", u8"当前登录名：", 16, 18, 150),
              Label("CurName", u8"", 170, 18, 194),
              Label("Label2", u8"新登录名：", 16, 48, 150),
              Field(K::kEdit, "NewNameEd", 170, 44, 194),
              Label("Label4", u8"确认新登录名：", 16, 78, 150),
              Field(K::kEdit, "ConfNewNameEd", 170, 74, 194),
              OkButton(184, 114),
              CancelButton(278, 114),
          },
      .first_focus = "NewNameEd",
  };
  return kLayout;
}

}  // namespace base_forms
