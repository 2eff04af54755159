// The keyboard's way back to the window a box or dialog was over, once it closes (internal to
// the layer).
//
// On Windows a closing modal box activates its owner. On X the window manager chooses where the
// keyboard goes when a window unmaps, and a busy one can leave it nowhere: the box is gone, no
// window of the program is active, and the field a check put the focus back into never gets a
// key again. Asking for the owner's activation as soon as the box's loop ends is no cure: the
// window manager may still hold the box as the owner's modal child and send the keyboard to it,
// just before it goes.
//
// So the return waits until the desktop has had its say: while no window of the program is
// active for a moment after the close, the window that had the keyboard before the box is asked to
// be active again. It does nothing when any window of the program is active (the desktop gave the
// keyboard back, or another box came), when that window is gone, hidden or minimised, or once the
// program's end began; and it gives up after a short while, so that a user who went on to another
// program keeps it.
//
// Threads: the GUI thread.
#pragma once

#include <QPointer>
#include <QWidget>

namespace vcl::internal {

// Notes, when a box or dialog is made, the window that has the keyboard (or the one a running
// watch returns it to, for a box that follows another at once); its end, once the dialog's loop
// has returned, starts the watch. A box that came while the keyboard was in another program
// takes nothing back from it when it closes.
class ActivationReturn {
 public:
  ActivationReturn();
  ~ActivationReturn();
  ActivationReturn(const ActivationReturn&) = delete;
  ActivationReturn& operator=(const ActivationReturn&) = delete;

 private:
  QPointer<QWidget> window_;
};

}  // namespace vcl::internal
