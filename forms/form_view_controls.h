// The control operations that logics use beyond plain properties, over a FormView:
//   - ViewComboBoxEx: the control library's extended combo box (Init, Add, Index, GetAnsiString,
//     SetAnsiString) on a combo box of the view;
//   - TrimControlText: the class library's trim of a control's text;
//   - SplitLines: the lines of a text as a memo takes them.
// The logic's thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "forms/form_view.h"

namespace forms {

// Items keep the order they are added in (AutoSort off).
class ViewComboBoxEx {
 public:
  ViewComboBoxEx(FormView& view, std::string name) : view_(view), name_(std::move(name)) {}

  void Init(const std::vector<std::string>& texts);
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

// Blanks and control characters (bytes up to 0x20) removed at both ends.
std::string TrimControlText(std::string_view text);

// Splits at CR LF, LF or CR; a last line without a line end counts; an empty text is one empty
// line (a line added to a memo is a line even when empty).
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace forms
