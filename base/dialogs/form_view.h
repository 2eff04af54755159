// What a dialog's logic sees of its form: the published controls, reached by their names
// ("LgnNamCbx", "IccPwdEd" ...), and the few properties of the form itself. The widget layer
// implements it over the real form; MemoryFormView keeps the same state in memory for the
// dialogs that run without widgets (through the login dialog seam) and for tests.
//
// Texts are 8-bit text of the active code page: Text of an edit, the edit text of a combo box,
// the caption of a label or a button, the Value of a secure-input field. Lists are the items of
// a combo box, the lines of a memo or the rows of a list view.
//
// No state of its own; the dialog's thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/dialog_utilities.h"

namespace base {

class FormView {
 public:
  FormView() = default;
  FormView(const FormView&) = delete;
  FormView& operator=(const FormView&) = delete;
  virtual ~FormView() = default;

  virtual std::string Text(const std::string& control) const = 0;
  virtual void SetText(const std::string& control, const std::string& text) = 0;
  // Check boxes and radio buttons. Setting the state from code runs no handler: the logic runs
  // the click handler itself where a user's click would have run it.
  virtual bool Checked(const std::string& control) const = 0;
  virtual void SetChecked(const std::string& control, bool checked) = 0;
  virtual bool Visible(const std::string& control) const = 0;
  virtual void SetVisible(const std::string& control, bool visible) = 0;
  virtual bool Enabled(const std::string& control) const = 0;
  virtual void SetEnabled(const std::string& control, bool enabled) = 0;
  virtual void SetMaxLength(const std::string& control, int length) = 0;
  virtual void SetFocus(const std::string& control) = 0;
  // The name of the control that has the focus; empty when none of the named ones has it.
  virtual std::string ActiveControl() const = 0;

  // Combo box items, memo lines.
  virtual std::vector<std::string> Items(const std::string& control) const = 0;
  virtual void SetItems(const std::string& control, const std::vector<std::string>& items) = 0;
  // -1 for no selection.
  virtual int ItemIndex(const std::string& control) const = 0;
  virtual void SetItemIndex(const std::string& control, int index) = 0;
  // List view rows (replaces all rows in one update).
  virtual std::vector<ListViewRow> Rows(const std::string& control) const = 0;
  virtual void SetRows(const std::string& control, const std::vector<ListViewRow>& rows) = 0;

  // The form's height in pixels.
  virtual void SetHeight(int pixels) = 0;
  // Moves control to the top of reference, and to left when given (else to reference's left).
  virtual void PlaceOver(const std::string& control, const std::string& reference,
                         std::optional<int> left) = 0;
  // The font of a tip: the active caption's colour, bold and no other style.
  virtual void Emphasise(const std::string& control) = 0;
  // The status bar's text, already localised; empty clears it.
  virtual void ShowStatus(const std::string& text) = 0;
};

}  // namespace base
