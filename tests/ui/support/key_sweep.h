// The key sweep of the operator tests: every focusable widget of a window is given the focus in
// turn and pressed letters, the arrows, Tab, each shortcut of the window's menus and the mnemonic
// of each menu, then Enter and Escape, as an operator's fingers may. What a key opens (a message
// box, a dialog, a pop-up menu, a file dialog) is closed by a WindowCloser with its cancelling
// answer; a window the key closed is opened again for the next widget. After every key the
// program must still live: the GUI thread answers and the caller's check holds.
//
// Threads: SweepWindow runs on an operator thread (operator_thread.h) while the GUI thread serves
// the program's loops; the closer is made and destroyed on the GUI thread.
#pragma once

#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/operator_thread.h"

class QWidget;

namespace ui_test {

// One key with its modifiers, and how a failure names it.
struct SweepKey {
  int key;
  Qt::KeyboardModifiers modifiers;
  std::string name;
};

// The keys of the sweep for a window: two letters, the arrows, Tab, each shortcut of its menus'
// items (menu bar and pop-up menus), Alt with each menu title's mnemonic, then Space, Enter and
// Escape, last since they often end a dialog.
std::vector<SweepKey> SweepKeysOf(QWidget& window);

// The widgets of the window that take the focus from the keyboard (shown, enabled, no proxy), in
// the order the window holds them.
std::vector<QPointer<QWidget>> FocusableWidgets(QWidget& window);

// Closes, every 100 ms, each shown top-level window but the kept ones (by object name, or those
// `also_kept` holds for) and the windows other than message boxes shown when it was made: a
// message box by its No, Cancel or OK button (in that order of preference), any other window as
// its title bar's close button does. Tool tips stay.
class WindowCloser {
 public:
  explicit WindowCloser(std::set<std::string> kept,
                        std::function<bool(const QWidget&)> also_kept = nullptr);
  ~WindowCloser();
  WindowCloser(const WindowCloser&) = delete;
  WindowCloser& operator=(const WindowCloser&) = delete;

  // Whether a shown window is one it closes (GUI thread).
  bool Foreign(const QWidget& window) const;
  // Whether any such window shows now (GUI thread).
  bool AnyForeign() const;
  // The names of the windows it closed, once each, in order.
  const std::vector<std::string>& Closed() const { return closed_; }

 private:
  void CloseForeign();

  std::set<std::string> kept_;
  std::function<bool(const QWidget&)> also_kept_;
  std::vector<QPointer<QWidget>> earlier_;
  std::vector<std::string> closed_;
  QTimer timer_;
};

struct SweptWindow {
  std::string name;  // the window's object name ("SettingFrm")
  // From the operator thread: what the operator does to show it (OnGui for one action).
  std::function<void(OperatorThread&)> open;
  std::chrono::milliseconds open_limit = std::chrono::seconds(10);
  bool close_after = true;          // closed as its title bar's button does once swept
  std::set<std::string> kept = {};  // windows beside it that stay open (the one it opens from)
  // On the GUI thread: whether `open` can be done now (a command that runs one at a time has
  // ended); awaited within the open limit.
  std::function<bool()> ready = [] { return true; };
  // On the GUI thread: the window as it is swept, null while it does not show so (a wizard's
  // page, a message box without a name); by default the shown window of that name.
  std::function<QWidget*()> find = nullptr;
  // On the GUI thread: brings the shown window to the state swept (a page of its page control)
  // before its widgets are taken; again whenever a key left that state.
  std::function<void(QWidget&)> arrange = nullptr;
  // On the GUI thread: whether the key is left out on the widget, being the one that ends the
  // program by design (the installer's cancel, its Finish); such keys are tested on their own.
  std::function<bool(const QWidget&, const SweepKey&)> spared = nullptr;
  // How the results name the sweep, where several sweep one window; the name when empty.
  std::string label = "";
  // How long the window may refuse to close once swept (a run its keys started goes on).
  std::chrono::milliseconds close_limit = std::chrono::seconds(20);
};

// Wraps one action on the GUI thread as a window's `open`.
std::function<void(OperatorThread&)> OnGui(std::function<void()> act);

// What a sweep did and what it found wrong.
struct SweepResult {
  int widgets = 0;                    // widgets that had the focus
  int keys = 0;                       // keys pressed
  int reopened = 0;                   // times a key closed the window and it was opened again
  std::vector<std::string> closed;    // windows the keys opened and the closer closed
  std::vector<std::string> problems;  // each with the widget and the key
};

// From the operator thread: sweeps the window. `kept` names the windows that stay besides the
// window's own (the program's main window); `lives` (asked on the GUI thread) holds while the
// program still runs. A window without a widget that takes the focus is given the keys itself.
SweepResult SweepWindow(OperatorThread& op, const SweptWindow& window, std::set<std::string> kept,
                        const std::function<bool()>& lives);

// From the operator thread: sweeps each window in turn, as SweepWindow, each problem a failure
// of the test; prints what each sweep did. Stops at a fatal failure.
void SweepAll(OperatorThread& op, const std::vector<SweptWindow>& windows,
              const std::set<std::string>& kept, const std::function<bool()>& lives);

}  // namespace ui_test
