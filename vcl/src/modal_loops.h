// The modal loops of the process (internal to the layer): the message boxes and file and folder
// dialogs of the platform's seam, the modal forms of every thread and the waits of
// TApplication::WaitUntil on the GUI thread.
//
// A loop on the GUI thread is a nested event loop: every event the GUI thread handles meanwhile
// runs inside it, and a loop opened by such an event returns only after that event's handler
// returned. So the end of the program (the main form's close) must never run inside one: it
// ends the modal loops first (EndModalLoops: every open box, dialog and modal form answers its
// cancel, and from then on each one answers its cancel at once without showing), and runs once
// the GUI thread's loops have returned (GuiModalDepth() is 0).
//
// Threads: ModalLoopScope on the thread that runs the loop; EndModalLoops on the GUI thread; the
// queries on any thread.
#pragma once

#include <functional>

namespace vcl::internal {

// Registers a modal loop while it lives. On the GUI thread `cancel` is what EndModalLoops runs
// to end it (on the GUI thread); a loop of another thread leaves it empty and asks
// ModalLoopsEnded at each turn of its loop instead.
class ModalLoopScope {
 public:
  explicit ModalLoopScope(std::function<void()> cancel = {});
  ~ModalLoopScope();
  ModalLoopScope(const ModalLoopScope&) = delete;
  ModalLoopScope& operator=(const ModalLoopScope&) = delete;

 private:
  bool gui_;
  unsigned long id_;
};

// The modal loops that run on the GUI thread now, one inside the other.
int GuiModalDepth();
// Whether the program's end has begun: modal loops answer their cancel.
bool ModalLoopsEnded();
// Ends every open modal loop with its cancel answer and refuses later ones (GUI thread); the
// loops of other threads are woken to see it.
void EndModalLoops();
// Allows modal loops again (the main form's close was refused after all).
void AllowModalLoops();

}  // namespace vcl::internal
