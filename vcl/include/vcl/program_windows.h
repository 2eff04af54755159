// Hiding every window of the program behind a lock, and showing them again.
//
// HideProgramWindows hides each window the program shows (forms of every thread, message boxes,
// file and folder dialogs) but the one kept, and remembers their stacking order. Nothing else
// about them changes: a modal form, box or dialog stays in its loop and keeps its answer open,
// and the thread that waits for it goes on waiting. While they are hidden, a window that shows is
// held back too (hidden until the release, its loop running), except the kept window, the window
// named by ShowOverHiddenWindows (the lock screen) and, while that one shows, the GUI thread's
// own windows (its boxes); a worker's window is held back always.
//
// ShowProgramWindows shows them again, bottom first, each above the one before and the kept
// window under them all, and gives the keyboard to the top one: a box on top of its dialog over
// the main window comes back modal over both, as it was. A window that its program closed or
// freed meanwhile stays closed; the program's end (TApplication::EndModalLoops) ends a hidden
// box or dialog with its cancel answer without showing it.
//
// Threads: the GUI thread's logic (they run there when called elsewhere).
#pragma once

namespace vcl {

class TForm;

// `kept` (may be null): the window the caller hides in its own way (the main form).
void HideProgramWindows(const TForm* kept);
void ShowProgramWindows();
// The window that shows while the others are hidden (the lock screen); null for none. It applies
// until the next call or the release.
void ShowOverHiddenWindows(const TForm* form);
// Whether the windows are hidden now. Any thread.
bool ProgramWindowsHidden();

}  // namespace vcl
