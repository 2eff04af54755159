// TTemplateFrm: the second level of the form base: a TBaseTemplateFrm with a status bar and a
// deferred initialisation. A derived form does its start-up work in InitForm, which runs 50 ms
// after each showing (the timer InitTm, armed by FormShow and disarmed when it fires), when the
// form is localised and visible. A derived form whose own FormShow replaces this one without
// calling it never arms the timer, so its InitForm never runs.
//
// SetStatusText shows a localised text (a message id becomes its text without the id) in the
// status bar; a form placed inside another window also sends it, synchronously, as message 1234
// (the text valid during the call) to its outermost parent form.
//
// Its resource adds to the base one: client size 474 x 300, StatusBar at the bottom (height 22,
// border width 1, one panel 360 wide, simple text), InitTm with Interval 0 and OnTimer bound to
// InitTmTimer.
//
// Threads: the main thread; InitForm runs from the timer on it, never during FormShow.
#pragma once

#include <string>

#include "forms/vcl_forms/base_template_frm.h"
#include "vcl/bars.h"
#include "vcl/timer.h"

namespace forms {

class TTemplateFrm : public TBaseTemplateFrm {
  VCL_CLASS(TTemplateFrm, TBaseTemplateFrm)

 public:
  explicit TTemplateFrm(vcl::TComponent* owner);
  ~TTemplateFrm() override;

  // The deferred initialisation; empty here.
  virtual void InitForm() {}

  void SetStatusText(const std::string& text);
  // The same with a text already localised (a form logic's status line, forms/form_logic.h).
  void ShowStatusText(const std::string& localised);

  void FormShow(vcl::TObject* sender);
  void InitTmTimer(vcl::TObject* sender);

  vcl::TQVStatusBar* StatusBar = nullptr;
  vcl::TTimer* InitTm = nullptr;
};

}  // namespace forms
