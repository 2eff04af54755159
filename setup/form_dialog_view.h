// The installer's dialogs on the one form pattern: their logic speaks to its controls by the
// numbers of the dialog templates (dialog_view.h), a form names its controls (forms/form_view.h),
// and FormDialogView joins the two through a table that gives each number the name of its
// control. The same logic thus runs on a real form (over ComponentFormView), in memory (over
// MemoryFormView) or without a form at all (TextDialogView).
//
// kDialogCaption names the form itself, whose name reaches its caption. A number the table does
// not name reads as empty and takes no write. Lists append and select through the form's items;
// the list's text is the selected line's. The thread of the form's logic.
#pragma once

#include <map>
#include <string>

#include "forms/form_view.h"
#include "setup/dialog_view.h"

// Control numbers to the names of the form's controls.
using ControlNames = std::map<int, std::string>;

class FormDialogView final : public DialogView {
 public:
  // Both must outlive the view.
  FormDialogView(forms::FormView& view, const ControlNames& names) : view_(view), names_(names) {}

  void SetControlText(int control, const std::string& text) override;
  std::string ControlText(int control) override;
  void ShowControl(int control, bool visible) override;
  void EnableControl(int control, bool enabled) override;
  void SetCheck(int control, bool checked) override;
  bool IsChecked(int control) override;
  void AddListLine(int control, const std::string& line) override;
  void SelectListLine(int control, const std::string& prefix) override;
  void SetProgressRange(int control, int low, int high) override;
  void SetProgressPosition(int control, int position) override;

 private:
  // The control's name; empty when the table has none.
  const std::string& Name(int control) const;

  forms::FormView& view_;
  const ControlNames& names_;
};
