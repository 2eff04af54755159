// The contact tip: the notice (NoteLb, the logic's text) among the design's fixed lines in a
// panel, and OK, which closes it.
#include "base/forms/dialog_layout.h"
#include "base/forms/layout_controls.h"

namespace base_forms {

const DialogLayout& ContactTipLayout() {
  using K = ControlKind;
  static const DialogLayout kLayout = {
      .form = "TContactTipFrm",
      .name = "ContactTipFrm",
      .template_form = false,
      .client_width = 440,
      .client_height = 224,
      .controls =
          {
              {.kind = K::kImage, .name = "Image1", .left = 16, .top = 16, .width = 24,
               .height = 24, .visible = false},
              {.kind = K::kPanel, .name = "Panel1", .left = 8, .top = 8, .width = 424,
               .height = 166},
              {.kind = K::kLabel, .name = "Label1", .left = 12, .top = 10, .width = 400,
               .height = 18, .parent = "Panel1"},
              {.kind = K::kLabel, .name = "NoteLb", .left = 12, .top = 34, .width = 400,
               .height = 52, .parent = "Panel1", .setup = Wrapped},
              {.kind = K::kLabel, .name = "Label2", .left = 12, .top = 92, .width = 400,
               .height = 18, .parent = "Panel1"},
              {.kind = K::kLabel, .name = "Label3", .left = 12, .top = 116, .width = 400,
               .height = 18, .parent = "Panel1"},
              {.kind = K::kLabel, .name = "Label4", .left = 12, .top = 140, .width = 400,
               .height = 18, .parent = "Panel1"},
              {.kind = K::kBitBtn, .name = "OkBtn", .left = 177, .top = 184, .width = 86,
               .height = 28, .modal_result = vcl::mrOk, .default_button = true},
          },
      .first_focus = "OkBtn",
  };
  return kLayout;
}

}  // namespace base_forms
