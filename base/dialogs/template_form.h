// The logic half of the two form bases of the base module's dialogs: TBaseTemplateFrm (the
// form's view, its owner window, the modal result and the check flag that the exit checks
// write) and TTemplateFrm (adds the status line and the deferred InitForm, which the widget
// layer runs 50 ms after the form is shown).
//
// The modal result is kModalNone while the dialog is open; a handler that ends the dialog sets
// kModalOk or kModalCancel, and the widget layer (or a runner without widgets) ends the modal
// loop when it sees one. Close() ends the dialog with kModalCancel, as closing a modal form does.
//
// The dialog's thread only.
#pragma once

#include <cstdint>
#include <string>

#include "base/dialogs/form_view.h"

namespace base {

inline constexpr int kModalNone = 0;
inline constexpr int kModalOk = 1;
inline constexpr int kModalCancel = 2;

// Windows' key code of Enter, as FormKeyDown receives it.
inline constexpr int kKeyEnter = 13;

class TBaseTemplateFrm {
 public:
  TBaseTemplateFrm(FormView& view, uint64_t owner) : view_(view), owner_(owner) {}
  TBaseTemplateFrm(const TBaseTemplateFrm&) = delete;
  TBaseTemplateFrm& operator=(const TBaseTemplateFrm&) = delete;
  virtual ~TBaseTemplateFrm() = default;

  int ModalResult() const { return modalResult_; }
  void SetModalResult(int result) { modalResult_ = result; }
  void Close() { modalResult_ = kModalCancel; }
  bool& CheckFlag() { return checkFlag_; }
  FormView& view() { return view_; }
  uint64_t owner() const { return owner_; }

 protected:
  FormView& view_;

 private:
  uint64_t owner_;
  int modalResult_ = kModalNone;
  bool checkFlag_ = true;
};

class TTemplateFrm : public TBaseTemplateFrm {
 public:
  using TBaseTemplateFrm::TBaseTemplateFrm;

  virtual void InitForm() {}
  // A message id becomes its message in the active language (without the id); any other text is
  // converted into the active charset. The empty text clears the status line.
  void SetStatusText(const std::string& text);
};

}  // namespace base
