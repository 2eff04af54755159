#include "base/forms/layout_controls.h"

#include "vcl/edits.h"
#include "vcl/std_controls.h"

namespace base_forms {
namespace {

constexpr vcl::TColor kLinkBlue = 0xFF0000;  // BGR

}  // namespace

void LinkStyle(vcl::TControl& control) {
  control.Font().SetColor(kLinkBlue);
  control.Font().SetStyle(vcl::fsUnderline);
}

void Wrapped(vcl::TControl& control) {
  if (auto* label = dynamic_cast<vcl::TCustomLabel*>(&control)) label->SetWordWrap(true);
}

void PlainPanel(vcl::TControl& control) {
  if (auto* panel = dynamic_cast<vcl::TPanel*>(&control)) panel->SetBevelOuter(vcl::TBevelCut::bvNone);
}

void ReadOnly(vcl::TControl& control) {
  if (auto* edit = dynamic_cast<vcl::TCustomEdit*>(&control)) edit->SetReadOnly(true);
}

void Bold(vcl::TControl& control) { control.Font().SetStyle(vcl::fsBold); }

}  // namespace base_forms
