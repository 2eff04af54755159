// The login name change: the current name, the new one twice, OK and Cancel.
#include "base/forms/dialog_layout.h"

namespace base_forms {

const DialogLayout& LoginNameChangeLayout() {
  using K = ControlKind;
  static const DialogLayout kLayout = {
      .form = "TModifyLoginNameFrm",
      .name = "ModifyLoginNameFrm",
      .template_form = true,
      .client_width = 380,
      .client_height = 176,
      .controls =
          {
              {.kind = K::kLabel, .name = "Label1", .left = 16, .top = 18, .width = 150,
               .height = 18},
              {.kind = K::kLabel, .name = "CurName", .left = 170, .top = 18, .width = 194,
               .height = 18},
              {.kind = K::kLabel, .name = "Label2", .left = 16, .top = 48, .width = 150,
               .height = 18},
              {.kind = K::kEdit, .name = "NewNameEd", .left = 170, .top = 44, .width = 194,
               .height = 24},
              {.kind = K::kLabel, .name = "Label4", .left = 16, .top = 78, .width = 150,
               .height = 18},
              {.kind = K::kEdit, .name = "ConfNewNameEd", .left = 170, .top = 74, .width = 194,
               .height = 24},
              {.kind = K::kBitBtn, .name = "OkBtn", .left = 184, .top = 114, .width = 86,
               .height = 28, .on_click = "OkBtnClick", .default_button = true},
              {.kind = K::kBitBtn, .name = "CancelBtn", .left = 278, .top = 114, .width = 86,
               .height = 28, .modal_result = vcl::mrCancel, .cancel_button = true},
          },
      .first_focus = "NewNameEd",
  };
  return kLayout;
}

}  // namespace base_forms
