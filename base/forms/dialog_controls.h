// The controls of a dialog's layout made on its form: each made by its class (one maker a class,
// from a table), named, placed in its parent, given its design-time properties, and its events
// bound to fire(handler, control name).
//
// The form's logic thread.
#pragma once

#include <functional>
#include <string>

#include "base/forms/dialog_layout.h"
#include "vcl/form.h"

namespace base_forms {

using FireHandler = std::function<void(const std::string& handler, const std::string& sender)>;

// Makes layout's controls, owned by form, in their order (their tab order).
void PlaceControls(vcl::TForm& form, const DialogLayout& layout, const FireHandler& fire);

}  // namespace base_forms
