/*
 * Builders that return a ControlDesign for the layout tables, and setup functions that a design
 * carries to adjust the finished control. Builders fill in only what they are given, leaving the
 * rest at the struct's defaults, and their results can be nested, as in Hidden(Label(...)).
 */
#include "base/forms/layout_controls.h"

#include "vcl/edits.h"
#include "vcl/std_controls.h"

namespace base_forms {
namespace {

// Blue is the high byte here; read as RGB the same number would be red.
constexpr vcl::TColor kLinkBlue = 0xFF0000;  // BGR

}  // namespace

// Changes the look only; the click comes from the design's on_click.
void LinkStyle(vcl::TControl& control) {
  control.Font().SetColor(kLinkBlue);
  control.Font().SetStyle(vcl::fsUnderline);
}

void Wrapped(vcl::TControl& control) {
  // A control of another class is left as it is, since the cast gives null; PlainPanel and
  // ReadOnly work the same way.
  if (auto* label = dynamic_cast<vcl::TCustomLabel*>(&control)) label->SetWordWrap(true);
}

void PlainPanel(vcl::TControl& control) {
  if (auto* panel = dynamic_cast<vcl::TPanel*>(&control))
    panel->SetBevelOuter(vcl::TBevelCut::bvNone);
}

void ReadOnly(vcl::TControl& control) {
  if (auto* edit = dynamic_cast<vcl::TCustomEdit*>(&control)) edit->SetReadOnly(true);
}

void Bold(vcl::TControl& control) { control.Font().SetStyle(vcl::fsBold); }

ControlDesign Placed(ControlKind kind, const char* name, int left, int top, int width, int height) {
  return {.kind = kind, .name = name, .left = left, .top = top, .width = width, .height = height};
}

ControlDesign Label(const char* name, const char8_t* caption, int left, int top, int width,
                  int height) {
  return {.kind = ControlKind::kLabel,
          .name = name,
          .caption = caption,
          .left = left,
          .top = top,
          .width = width,
          .height = height};
}

ControlDesign Field(ControlKind kind, const char* name, int left, int top, int width,
                  const char* on_exit) {
  return {.kind = kind,
          .name = name,
          .left = left,
          .top = top,
          .width = width,
          .height = 24,
          .on_exit = on_exit};
}

// Works on its own copy, so it can wrap any builder's result.
ControlDesign Hidden(ControlDesign design) {
  design.visible = false;
  return design;
}

// Sets no modal result: a click runs OkBtnClick but does not itself close the form, which leaves
// the handler free to check the input first.
ControlDesign OkButton(int left, int top) {
  return {.kind = ControlKind::kBitBtn,
          .name = "OkBtn",
          .caption = u8"确定[&O]",
          .left = left,
          .top = top,
          .width = 86,
          .height = 28,
          .on_click = "OkBtnClick",
          .default_button = true};
}

// Needs no handler, as the modal result alone ends the dialog.
ControlDesign CancelButton(int left, int top) {
  return {.kind = ControlKind::kBitBtn,
          .name = "CancelBtn",
          .caption = u8"取消[&C]",
          .left = left,
          .top = top,
          .width = 86,
          .height = 28,
          .modal_result = vcl::mrCancel,
          .cancel_button = true};
}

}  // namespace base_forms
