// SystemCheckFormCore: the logic of the operator's window onto the system check, without widgets.
// Shown, it starts a manual run (InitForm, which the form base calls 50 ms after showing); it
// shows each result text the moment the thread's message is handled, highlighted texts in red;
// it runs the check again on request, saves the results as a text file and refuses to close
// while a run is in progress.
//
//   state      entered by              Check button        Save button   closing
//   idle       construction; 1527      enabled (SDKM110)   enabled       allowed
//   requested  btnSystemCheckClick     disabled            unchanged     refused (SDKM163)
//   running    1525                    disabled            disabled      refused (SDKM163)
//
// It works on the form's FormView (forms/form_view.h) by the controls' names: the buttons
// btnSystemCheck and btnSaveResult, the read-only rich edit redResult (one line a result text,
// red when highlighted), the status line, and the form's handle as the owner of the save
// dialog. The widget layer binds the buttons and the close query to the handlers below, and has
// the thread's messages handled on its own thread: either it calls DispatchMessages whenever the
// window's notifier fires (Window().SetNotifier), or it posts each message itself and calls
// WndProc.
//
// Threads: every member runs on the main thread; only the window's queue is posted to from the
// check thread.
#pragma once

#include <cstdint>
#include <string>

#include "forms/form_view.h"
#include "manager/monitoring/check/check_messages.h"

class QVSdkSystemCheck;

class SystemCheckFormCore {
 public:
  // The save dialog's filter and default extension.
  static constexpr char kSaveFilter[] = "Text files (*.txt)|*.TXT";
  static constexpr char kSaveExtension[] = "txt";

  // check: the thread to ask (none: the process's instance); not owned.
  explicit SystemCheckFormCore(forms::FormView& view, QVSdkSystemCheck* check = nullptr);
  // Tells the check it asked to post no more to the form's window.
  ~SystemCheckFormCore();
  SystemCheckFormCore(const SystemCheckFormCore&) = delete;
  SystemCheckFormCore& operator=(const SystemCheckFormCore&) = delete;

  void InitForm();
  void btnSystemCheckClick();
  void btnSaveResultClick();
  // True when the form may close.
  bool FormCloseQuery();
  // Handles one of the thread's messages; other numbers are ignored.
  void WndProc(const CheckMessage& message);
  // Handles every message the thread has posted so far; returns how many.
  size_t DispatchMessages();

  // The window the thread posts to.
  CheckMessageQueue& Window() { return window_; }
  bool Running() const { return running_; }

 private:
  forms::FormView& view_;
  QVSdkSystemCheck* check_;
  QVSdkSystemCheck* asked_ = nullptr;  // the check that holds the window
  CheckMessageQueue window_;
  bool running_ = false;
};
