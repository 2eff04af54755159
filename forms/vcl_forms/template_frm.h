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
// one panel 360 wide, simple text), InitTm with Interval 0 and OnTimer bound to InitTmTimer.
// Until the control library's status bar exists (a factory installed by SetStatusBarFactory),
// the status text is kept by the form alone.
//
// Threads: the main thread; InitForm runs from the timer on it, never during FormShow.
#pragma once

#include <functional>
#include <string>

#include "forms/vcl_forms/base_template_frm.h"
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
  // The text the status bar shows.
  const std::string& StatusText() const { return statusText_; }

  void FormShow(vcl::TObject* sender);
  void InitTmTimer(vcl::TObject* sender);

  vcl::TControl* StatusBar = nullptr;
  vcl::TTimer* InitTm = nullptr;

 private:
  std::string statusText_;
};

// Makes the status bar of a template form (owned by the form, aligned to its bottom, showing
// its text as "SimpleText"); null keeps the text in the form alone. Returns the previous one.
using StatusBarFactory = std::function<vcl::TControl*(TTemplateFrm& form)>;
StatusBarFactory SetStatusBarFactory(StatusBarFactory factory);

}  // namespace forms
