// The lock of the program, without widgets: the lock command hides every window of the program
// (the main window behind the tray icon, or minimised where the desktop has no tray; its
// dialogs and boxes, of any thread, with it), and only the lock password brings them back. The
// main window's form drives it through a ProgramLockView; tests drive it with a fake.
//
// Lock: when no password is set (LockPwdSet not "TRUE") the first password is asked first, and
// a cancelled one locks nothing. The other windows are hidden before the main window, so that
// none is left to the desktop's own handling of a minimised owner (which would keep them unmapped
// when the owner comes back). Unlock: the lock screen; for the right password the main window
// shows, then the other windows above it in their stacking order with their modal state (a box
// on top with the keyboard, its dialog under it), then the automatic lock resumes. A wrong or
// cancelled lock screen leaves everything locked and hidden. A second request while the lock
// screen is open only brings the lock screen back.
//
// Threads: the main (GUI) thread.
#pragma once

namespace manager {

class ProgramLockView {
 public:
  virtual ~ProgramLockView() = default;
  // Whether a lock password is set (option LockPwdSet exactly "TRUE").
  virtual bool PasswordSet() = 0;
  // The first password's form; true when it closed with OK.
  virtual bool AskFirstPassword() = 0;
  // The lock screen; true when the right password was typed.
  virtual bool AskPassword() = 0;
  // The open lock screen back to the normal window state.
  virtual void RestoreLockScreen() = 0;
  virtual bool TrayAvailable() = 0;
  // Every window of the program but the main window, hidden or shown again.
  virtual void HideOtherWindows() = 0;
  virtual void ShowOtherWindows() = 0;
  // The main window minimised, and hidden behind the tray icon when `to_tray`.
  virtual void HideMainWindow(bool to_tray) = 0;
  // The main window shown in the normal state, the tray icon removed.
  virtual void ShowMainWindow() = 0;
  // The automatic lock's timer enabled again when automatic locking is on.
  virtual void ResumeAutoLock() = 0;
};

class ProgramLock {
 public:
  explicit ProgramLock(ProgramLockView& view) : view_(view) {}

  // The lock command (also the automatic lock's): true when it locked.
  bool Lock();
  // The tray icon's click: the lock screen, and the unlock for the right password.
  void AskUnlock();
  // The minimised main window was restored by the desktop (a lock without a tray): minimised
  // again, then the lock screen as for the tray.
  void MainWindowRestored();

  bool Locked() const { return locked_; }
  bool LockedToTray() const { return to_tray_; }
  bool Asking() const { return asking_; }

 private:
  ProgramLockView& view_;
  bool locked_ = false;
  bool to_tray_ = false;
  bool asking_ = false;
};

}  // namespace manager
