// The hold of the program's windows behind a lock (internal to the layer; the public side is
// vcl/program_windows.h), and the order in which the windows came to the front, which the
// desktop does not tell a program: each top-level window is stamped when it shows or becomes the
// active window, and the stacking order is that order with every window above the window it
// belongs to (its parent or transient parent).
//
// A window is hidden by the hold with QWidget's own hide, never a dialog's: a dialog's hide ends
// its loop, and the dialog must keep its answer open. The top-level widgets the layer makes
// (forms, boxes, file and folder dialogs) are Holdable, so that a show asked while the hold is
// on can be held back and a dialog hidden by it can still be ended.
//
// Threads: the GUI thread.
#pragma once

#include <QDialog>
#include <QWidget>

namespace vcl::internal {

// Starts stamping the windows (once, when the application starts).
void TrackWindowOrder();

// The hold's say in a top-level widget's setVisible: true when it took the call (a show held
// back while the hold is on, program_windows.h). A hide lets go of a held window.
bool HoldTakesVisibility(QWidget& window, bool visible, bool other_thread);

// Ends a box or dialog with its cancel answer (its loop's cancel at the program's end). One that
// the hold hid or held back is first made shown without showing on the screen: a dialog that is
// hidden already does not leave its loop when it is closed.
void RejectDialog(QDialog& dialog);

// A top-level widget of the layer: its visibility asks the hold first. `other_thread`: whether
// the window shows for a thread other than the GUI thread.
template <class W>
class Holdable : public W {
 public:
  using W::W;
  void SetOtherThread(bool other_thread) { other_thread_ = other_thread; }
  void setVisible(bool visible) override {
    if (!HoldTakesVisibility(*this, visible, other_thread_)) W::setVisible(visible);
  }

 private:
  bool other_thread_ = false;
};

}  // namespace vcl::internal
