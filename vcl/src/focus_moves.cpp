// Which control of a form has the focus, and the OnExit and OnEnter a move of it fires.
//
// As on Windows, OnExit and OnEnter belong to a move of the focus between the controls of one
// form: the form's focused control changes. Another window taking the focus (a message box, a
// dialog, a menu), or the form's window losing the focus and getting it back, fires neither;
// when the window gets it back on another control than the one that had it, the move fires then.
// So a field's check on exit that shows a box and puts the focus back into the field runs once,
// not again each time the box closes.
//
// The widgets tell where the focus went on the GUI thread (widget_events.cpp); the form keeps
// its focused control on its logic thread, where those reports arrive queued when that is not
// the GUI thread. A control's SetFocus moves the form's focused control at once, as Windows'
// SetFocus fires the exit and the enter before it returns. Focus requests are numbered: a report
// the widgets made before this form's latest request (the focus coming back to the window from a
// box onto the field a check then left) no longer says where the focus is, and is dropped.
#include <QWidget>
#include <algorithm>

#include "component_link.h"
#include "vcl/form.h"
#include "widget_events.h"

namespace vcl {
namespace {

uint64_t g_focus_requests = 0;  // GUI thread only

// The form the control lies on (itself for a form); null for a control on no form.
TForm* FormOf(TControl& control) {
  TControl* root = &control;
  while (root->Parent() != nullptr) root = root->Parent();
  return dynamic_cast<TForm*>(root);
}

TWinControl* Linked(const std::shared_ptr<internal::ComponentLink>& link) {
  return link != nullptr ? dynamic_cast<TWinControl*>(link->component) : nullptr;
}

}  // namespace

namespace internal {

uint64_t FocusRequestsSoFar() { return g_focus_requests; }

uint64_t NewFocusRequest() { return ++g_focus_requests; }

void WidgetEvents::FocusArrived(TControl& control, uint64_t request) {
  if (TForm* form = FormOf(control)) form->FocusMovedTo(&control, request);
}

}  // namespace internal

void TWinControl::SetFocus() {
  uint64_t request = 0;
  WithWidget([&request](QWidget& w) {
    request = internal::NewFocusRequest();
    w.setFocus(Qt::OtherFocusReason);
    // A disabled or hidden control takes no focus (Windows refuses it): nothing moves.
    if (!w.isEnabled() || !w.isVisibleTo(w.window())) request = 0;
  });
  TForm* form = request != 0 ? FormOf(*this) : nullptr;
  if (form != nullptr && form != this) form->FocusRequested(*this, request);
}

TWinControl* TForm::ActiveControl() const { return Linked(active_control_); }

void TForm::FocusRequested(TWinControl& control, uint64_t request) {
  focus_request_ = std::max(focus_request_, request);
  FocusMovedTo(&control, request);
}

void TForm::FocusMovedTo(TControl* control, uint64_t request) {
  if (request < focus_request_) return;
  // A control without a window of its own (a speed button Qt lets take the focus) holds it for
  // the form, as the form itself does: the control left exits, none enters.
  auto* reached = dynamic_cast<TWinControl*>(control);
  if (reached == this) reached = nullptr;
  TWinControl* left = Linked(focused_control_);
  active_control_ = reached != nullptr ? reached->Link() : nullptr;
  if (left == reached) return;
  const uint64_t move = ++focus_moves_;
  focused_control_ = nullptr;
  if (left != nullptr) {
    left->DoExit();
    // The handler moved the focus itself (a check put it back into its field): that move stands.
    if (focus_moves_ != move) return;
  }
  if (reached == nullptr) return;
  focused_control_ = reached->Link();
  reached->DoEnter();
}

}  // namespace vcl
