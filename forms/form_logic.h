// FormLogic: the base of a form's logic, over the form's FormView. It holds what every dialog's
// logic shares: the view, the owner window, the modal result, the exit-check flag and the status
// line, and the deferred InitForm, which the form runs 50 ms after it is shown (TTemplateFrm,
// forms/vcl_forms/template_frm.h); a runner without widgets calls it itself.
//
// The modal result is kModalNone while the dialog is open; a handler that ends the dialog sets
// kModalOk or kModalCancel, which also ends the form's modal showing (FormView::SetModalResult).
// Close() ends the dialog with kModalCancel, as closing a modal form does.
//
// The logic's thread only.
#pragma once

#include <cstdint>
#include <string>

#include "forms/form_view.h"

namespace forms {

// Windows' key code of Enter, as FormKeyDown receives it.
inline constexpr int kKeyEnter = 13;

class FormLogic {
 public:
  FormLogic(FormView& view, uint64_t owner) : view_(view), owner_(owner) {}
  FormLogic(const FormLogic&) = delete;
  FormLogic& operator=(const FormLogic&) = delete;
  virtual ~FormLogic() = default;

  int ModalResult() const { return modal_result_; }
  void SetModalResult(int result);
  void Close() { SetModalResult(kModalCancel); }
  // The flag that the exit checks of the form's fields write (false: a check failed).
  bool& CheckFlag() { return check_flag_; }
  FormView& view() { return view_; }
  uint64_t owner() const { return owner_; }

  // A refusal's move of the focus to the field it names. The refusal ends the check that made
  // it: the exit check of the field the focus leaves does not run for this move (a real form
  // fires that exit before SetFocus returns), so that one refusal shows one box.
  void FocusAfterRefusal(const std::string& control);
  // Whether a field's exit check runs now: not while a refusal moves the focus.
  bool ExitChecksRun() const { return !refusal_moving_focus_; }

  virtual void InitForm() {}
  // A message id becomes its message in the active language (without the id); any other text is
  // converted into the active charset. The empty text clears the status line.
  void SetStatusText(const std::string& text);

 protected:
  FormView& view_;

 private:
  uint64_t owner_;
  int modal_result_ = kModalNone;
  bool check_flag_ = true;
  bool refusal_moving_focus_ = false;
};

}  // namespace forms
