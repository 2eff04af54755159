// The control operations the dialogs use beyond plain properties, over a FormView:
//   - TQVComboBoxEx: the combo box's Init, Add, Index, GetAnsiString and SetAnsiString;
//   - CheckGuardPin / CheckGuardPassword: the key rules (key_rules.h) applied to a secure-input
//     field of the form, with the field's visibility and the cancel button as the active control
//     taken from the form, and the focus put back into the field when the rule fails.
// The dialog's thread only.
#pragma once

#include <string>

#include "base/dialogs/form_view.h"
#include "framework/types/qv_string_vector.h"

namespace base {

// Items keep the order they are added in (AutoSort off).
class TQVComboBoxEx {
 public:
  TQVComboBoxEx(FormView& view, std::string name) : view_(view), name_(std::move(name)) {}

  void Init(const QVStringVector& texts);
  void Add(const std::string& text);
  // i below 0 clears the selection; i greater than the count selects nothing and returns the
  // count; otherwise selects item i (an index equal to the count selects nothing).
  int Index(int i);
  // The edit text (the selected item's caption once one is selected).
  std::string GetAnsiString() const;
  // Selects the item of that caption, or puts a text that is no item into the edit.
  void SetAnsiString(const std::string& text);

 private:
  FormView& view_;
  std::string name_;
};

// The class library's trim of a control's text: blanks and control characters (bytes up to 0x20)
// removed at both ends.
std::string TrimControlText(const std::string& text);

// cancelButton may be empty (no cancel button).
bool CheckGuardPin(FormView& view, const std::string& field, const std::string& cancelButton,
                   int minimum, bool checkSimple);
bool CheckGuardPassword(FormView& view, const std::string& field, const std::string& cancelButton,
                        bool checkSimple);

}  // namespace base
