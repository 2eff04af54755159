// Driving the real windows of the operator tests: the GUI's events served while a condition is
// awaited, a dialog answered when it comes up modal, keys and clicks through QTest, and a PNG
// screenshot of a window as the X display shows it, under the build folder
// (tests/ui/screenshots/<name>.png).
//
// Every answer is bounded: an answer that finds no dialog to take it within its limit, or whose
// dialog stays open after it was answered, fails the running test and closes every modal window,
// so that a road waiting in a dialog's loop returns and the test ends instead of hanging.
// Answers still pending when a test ends are dropped.
//
// Threads: the GUI thread.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace ui_test {

// The longest an answer waits for its dialog, and for its dialog to close once answered.
inline constexpr std::chrono::milliseconds kAnswerLimit = std::chrono::seconds(30);

// Serves the GUI's events until done holds or the time is up; true when it held. The limit holds
// even when a box or a modal dialog runs its own loop inside (loop_bound.h): past it, one still
// open is closed and the test fails naming it.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(30));

// Runs act on the next modal window (a message box, a form shown with ShowModal) once one is up
// and act accepts it (returns true); tried every 50 ms. When no modal window was accepted within
// the limit, the test fails and every modal window is closed.
void WhenModal(std::function<bool(QWidget& modal)> act,
               std::chrono::milliseconds limit = kAnswerLimit);

// The shown top-level window of that object name (a form's Name, "OnlineLoginFrm"), the one made
// last when several are; null when none is shown. Forms shown by other threads' ShowModal are
// modal over no window of the GUI thread, so WhenModal does not see them.
QWidget* ShownWindow(const std::string& name);
// The shown windows of that object name.
int ShownWindows(const std::string& name);

// The shown top-level window of that object name once it is the active window (the window
// manager has put it on the screen and given it the keyboard, as an operator sees it before
// acting on it); null before. A click sent to a window that shows but is not active yet can be
// undone: while no window of the program is active (the window that had the keyboard has just
// gone and the desktop has not yet given it to the new one, which a busy desktop takes a while
// to do) Qt closes every pop-up, such as the list a click on a combo box has just opened.
QWidget* ActiveWindow(const std::string& name);

// Asks for the window's activation, as the operator's click into it does, and serves the GUI's
// events until it is the active window; false when it is not within the limit.
bool Activate(QWidget& window, std::chrono::milliseconds limit = std::chrono::seconds(10));

// Answers the next message box by its button ("OK", "Cancel", "Yes", "No") and hands its text
// over; the box must close. The text must live until the answer is over or the test ends: a
// helper that returns before its box may have come takes AnswerNextBoxText instead.
void AnswerNextBox(const std::string& button, std::string* text = nullptr);
// The same, the text kept by the answer itself (empty until the box came).
std::shared_ptr<const std::string> AnswerNextBoxText(const std::string& button);

// Answers the next file dialog with the path, typed into its name field as a user does (whatever
// the field's focus) and accepted through the dialog's own checks; the dialog must close.
void AnswerNextFileDialog(const std::string& path);

// Closes every shown modal window of the GUI thread (a dialog is rejected, a form closed).
void CloseEveryModalWindow();

// Saves the window's picture on the screen, its frame included; false when it could not.
bool SaveScreenshot(QWidget& window, const std::string& name);

// The picture's path of a screenshot name.
std::string ScreenshotPath(const std::string& name);

}  // namespace ui_test
