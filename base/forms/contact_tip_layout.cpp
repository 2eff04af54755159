// The contact tip: the notice (NoteLb, the logic's text) among the design's fixed lines in a
// panel, and OK, which closes it.
#include "base/forms/dialog_layout.h"
#include "base/forms/layout_controls.h"

namespace base_forms {

// No control here names an event handler: OkBtn ends the dialog through mrOk alone, and
// default_button lets Enter do the same. NoteLb starts without a caption and gets a height of 52
// where the fixed lines get 18, which leaves room for a notice of more than one line.
const DialogLayout& ContactTipLayout() {
  using K = ControlKind;
  // Panel1 has to stand before the labels, which find it by name and count their positions from
  // its corner. NoteLb ends at 34 + 52 = 86 and Label2 starts at 92, so a taller notice means
  // moving the labels below it, the panel's lower edge and OkBtn. OkBtn is centred: (440 - 86) / 2
  // = 177.
  static const DialogLayout kLayout = {
      .form = "TContactTipFrm",
      .name = "ContactTipFrm",
      .caption = u8"提示",
      .template_form = false,
      .client_width = 440,
      .client_height = 224,
      .controls =
          {
              Hidden(Placed(K::kImage, "Image1", 16, 16, 24, 24)),
              Placed(K::kPanel, "Panel1", 8, 8, 424, 166),
              {.kind = K::kLabel,
               .name = "Label1",
               .caption = u8"您的证书卡已提交关联申请。",
               .left = 12,
               .top = 10,
               .width = 400,
               .height = 18,
               .parent = "Panel1"},
              {.kind = K::kLabel,
               .name = "NoteLb",
               .left = 12,
               .top = 34,
               .width = 400,
               .height = 52,
               .parent = "Panel1",
               .setup = Wrapped},
              {.kind = K::kLabel,
               .name = "Label2",
               .caption = u8"审批通过后即可使用证书卡登录。",
               .left = 12,
               .top = 92,
               .width = 400,
               .height = 18,
               .parent = "Panel1"},
              {.kind = K::kLabel,
               .name = "Label3",
               .caption = u8"如有疑问，请联系您的客户经理。",
               .left = 12,
               .top = 116,
               .width = 400,
               .height = 18,
               .parent = "Panel1"},
              {.kind = K::kLabel,
               .name = "Label4",
               .caption = u8"谢谢！",
               .left = 12,
               .top = 140,
               .width = 400,
               .height = 18,
               .parent = "Panel1"},
              {.kind = K::kBitBtn,
               .name = "OkBtn",
               .caption = u8"确定",
               .left = 177,
               .top = 184,
               .width = 86,
               .height = 28,
               .modal_result = vcl::mrOk,
               .default_button = true},
          },
      .first_focus = "OkBtn",
  };
  return kLayout;
}

}  // namespace base_forms
