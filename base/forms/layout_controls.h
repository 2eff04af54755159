// Small helpers the dialog layouts share: the design-time touches a few controls need.
#pragma once

#include "base/forms/dialog_layout.h"
#include "vcl/control.h"

namespace base_forms {

// A label that acts as a link: blue and underlined.
void LinkStyle(vcl::TControl& control);
// A label that wraps its text over several lines.
void Wrapped(vcl::TControl& control);
// A panel without a bevel (a strip that only holds other controls).
void PlainPanel(vcl::TControl& control);
// An edit or memo the user cannot type into.
void ReadOnly(vcl::TControl& control);
// A header label in bold.
void Bold(vcl::TControl& control);

// A control without text or events at its place.
ControlDesign Placed(ControlKind kind, const char* name, int left, int top, int width, int height);
// A label of the design: one line of text (height 18) unless a height is given.
ControlDesign Label(const char* name, const char8_t* caption, int left, int top, int width,
                  int height = 18);
// A field 24 pixels high (an edit, a secure-input field or a combo box), with the handler its
// focus leaving it runs.
ControlDesign Field(ControlKind kind, const char* name, int left, int top, int width,
                  const char* on_exit = "");
// The control hidden at the start.
ControlDesign Hidden(ControlDesign design);

// The account dialogs' OK button (default, running OkBtnClick) and Cancel button (closing
// cancelled, answering Escape), 86 x 28 at their places.
ControlDesign OkButton(int left, int top);
ControlDesign CancelButton(int left, int top);

}  // namespace base_forms
