// TfrmSystemCheck: the logic of the operator's window onto the system check, without widgets.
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
// The widget layer implements SystemCheckView, binds the buttons and the close query to the
// handlers below, and has the thread's messages handled on its own thread: either it calls
// DispatchMessages whenever the window's notifier fires (Window().SetNotifier), or it posts each
// message itself and calls WndProc.
//
// Threads: every member runs on the main thread; only the window's queue is posted to from the
// check thread.
#pragma once

#include <cstdint>
#include <string>

#include "manager/monitoring/check/check_messages.h"

class QVSdkSystemCheck;

// What the form shows and what the operator chose.
class SystemCheckView {
 public:
  virtual ~SystemCheckView() = default;
  // The form base's status text (already localised).
  virtual void SetStatusText(const std::string& text) = 0;
  virtual void SetCheckButtonEnabled(bool enabled) = 0;
  virtual void SetSaveButtonEnabled(bool enabled) = 0;
  virtual void SetCheckButtonCaption(const std::string& caption) = 0;
  virtual void FocusCheckButton() = 0;
  // The result view (a read-only rich edit): emptied; one text added as a line (several lines
  // when it holds line breaks), red when highlighted; focused; its whole plain text.
  virtual void ClearResult() = 0;
  virtual void AddResult(const std::string& text, bool highlight) = 0;
  virtual void FocusResult() = 0;
  virtual std::string ResultText() = 0;
  // The form's window handle, owner of its dialogs.
  virtual uint64_t WindowHandle() = 0;
};

class TfrmSystemCheck {
 public:
  // The save dialog's filter and default extension.
  static constexpr char kSaveFilter[] = "Text files (*.txt)|*.TXT";
  static constexpr char kSaveExtension[] = "txt";

  // check: the thread to ask (none: the process's instance); not owned.
  explicit TfrmSystemCheck(SystemCheckView& view, QVSdkSystemCheck* check = nullptr);
  // Tells the check it asked to post no more to the form's window.
  ~TfrmSystemCheck();
  TfrmSystemCheck(const TfrmSystemCheck&) = delete;
  TfrmSystemCheck& operator=(const TfrmSystemCheck&) = delete;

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
  SystemCheckView& view_;
  QVSdkSystemCheck* check_;
  QVSdkSystemCheck* asked_ = nullptr;  // the check that holds the window
  CheckMessageQueue window_;
  bool running_ = false;
};
