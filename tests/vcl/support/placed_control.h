// A control of a test form, made, named and placed inside it, as a form's resource would.
#pragma once

#include "vcl/control.h"

namespace vcl::test_support {

template <class C>
C* PlacedControl(TWinControl& parent, const char* name, int left, int top, int width = 200,
                 int height = 24) {
  auto* control = new C(&parent);
  control->SetName(name);
  control->SetParent(&parent);
  control->SetBounds(left, top, width, height);
  return control;
}

}  // namespace vcl::test_support
