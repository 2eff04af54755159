// Small helpers the dialog layouts share: the design-time touches a few controls need.
#pragma once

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

}  // namespace base_forms
