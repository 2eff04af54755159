/*
 * Keeps the lock state in three flags and calls the view in a fixed order around their changes.
 */
#include "manager/core/lock/program_lock.h"

namespace manager {

bool ProgramLock::Lock() {
  if (locked_) return false;
  if (!view_.PasswordSet() && !view_.AskFirstPassword()) return false;
  locked_ = true;
  to_tray_ = view_.TrayAvailable();
  view_.HideOtherWindows();
  view_.HideMainWindow(to_tray_);
  return true;
}

void ProgramLock::AskUnlock() {
  if (!locked_) return;
  if (asking_) {
    view_.RestoreLockScreen();
    return;
  }
  // Marks the lock screen as open, so that a call arriving while AskPassword runs does not open a
  // second one.
  asking_ = true;
  const bool unlocked = view_.AskPassword();
  asking_ = false;
  if (!unlocked) return;
  // Cleared before the windows show, so a MainWindowRestored call caused by showing them returns
  // at once.
  locked_ = false;
  to_tray_ = false;
  view_.ShowMainWindow();
  view_.ShowOtherWindows();
  view_.ResumeAutoLock();
}

void ProgramLock::MainWindowRestored() {
  if (!locked_ || to_tray_ || asking_) return;
  view_.HideMainWindow(false);
  AskUnlock();
}

}  // namespace manager
