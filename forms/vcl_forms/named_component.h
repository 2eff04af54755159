// Making a form's components in code: a component owned by the form, named (the form-text map
// and the form's view find it by that name) and, for a control, placed in its parent.
//
// Threads: the form's logic thread.
#pragma once

#include <type_traits>

#include "vcl/control.h"

namespace forms {

template <class C>
C* NamedComponent(vcl::TComponent& owner, const char* name, vcl::TWinControl* parent = nullptr) {
  auto* component = new C(&owner);
  component->SetName(name);
  if constexpr (std::is_base_of_v<vcl::TControl, C>) {
    if (parent != nullptr) component->SetParent(parent);
  }
  return component;
}

// A control named and placed in its parent with its bounds.
template <class C>
C* PlacedControl(vcl::TComponent& owner, vcl::TWinControl& parent, const char* name, int left,
                 int top, int width, int height) {
  C* control = NamedComponent<C>(owner, name, &parent);
  control->SetBounds(left, top, width, height);
  return control;
}

}  // namespace forms
