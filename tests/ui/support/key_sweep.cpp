#include "key_sweep.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "support/ui_driver.h"

namespace ui_test {

using namespace std::chrono_literals;

namespace {

// How long nothing may open after a sweep's window closed before the next sweep begins.
constexpr auto kQuietEnd = 1s;

std::string Text(const QString& text) { return text.toStdString(); }

SweepKey KeyOf(const QKeySequence& sequence) {
  const QKeyCombination combination = sequence[0];
  return {combination.key(), combination.keyboardModifiers(),
          Text(sequence.toString(QKeySequence::PortableText))};
}

// Each shortcut and mnemonic of the menu's actions and of their submenus.
void AddMenuKeys(const QList<QAction*>& actions, bool titles, std::vector<SweepKey>& keys) {
  for (QAction* action : actions) {
    if (action->isSeparator()) continue;
    if (!action->shortcut().isEmpty()) keys.push_back(KeyOf(action->shortcut()));
    if (titles) {
      const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
      if (!mnemonic.isEmpty()) keys.push_back(KeyOf(mnemonic));
    }
    if (action->menu() != nullptr) AddMenuKeys(action->menu()->actions(), false, keys);
  }
}

// A widget as a failure names it: its name (or class) under its named ancestors.
std::string Describe(const QWidget* widget) {
  if (widget == nullptr) return "<gone>";
  std::string path;
  for (const QWidget* w = widget; w != nullptr && !w->isWindow(); w = w->parentWidget()) {
    if (w->objectName().isEmpty() && w != widget) continue;
    const std::string part =
        w->objectName().isEmpty() ? Text(w->metaObject()->className()) : Text(w->objectName());
    path = path.empty() ? part : part + "/" + path;
  }
  return path;
}

// A message box's answer that cancels what it asks.
void Decline(QMessageBox& box) {
  for (QMessageBox::StandardButton which :
       {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok}) {
    if (QAbstractButton* button = box.button(which)) {
      button->click();
      return;
    }
  }
  box.reject();
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "  " + line + "\n";
  return text;
}

// The names once each, in name order.
std::string Names(const std::vector<std::string>& names) {
  const std::set<std::string> once(names.begin(), names.end());
  std::string text;
  for (const std::string& name : once) text += (text.empty() ? "" : ", ") + name;
  return text;
}

}  // namespace

std::vector<SweepKey> SweepKeysOf(QWidget& window) {
  std::vector<SweepKey> keys = {
      {Qt::Key_A, Qt::NoModifier, "A"},       {Qt::Key_Z, Qt::ShiftModifier, "Shift+Z"},
      {Qt::Key_Left, Qt::NoModifier, "Left"}, {Qt::Key_Right, Qt::NoModifier, "Right"},
      {Qt::Key_Up, Qt::NoModifier, "Up"},     {Qt::Key_Down, Qt::NoModifier, "Down"},
      {Qt::Key_Tab, Qt::NoModifier, "Tab"},
  };
  for (QMenuBar* bar : window.findChildren<QMenuBar*>()) AddMenuKeys(bar->actions(), true, keys);
  keys.push_back({Qt::Key_Space, Qt::NoModifier, "Space"});
  keys.push_back({Qt::Key_Return, Qt::NoModifier, "Enter"});
  keys.push_back({Qt::Key_Escape, Qt::NoModifier, "Escape"});
  return keys;
}

std::vector<QPointer<QWidget>> FocusableWidgets(QWidget& window) {
  std::vector<QPointer<QWidget>> found;
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    if (widget->window() != &window || !widget->isVisible() || !widget->isEnabled() ||
        widget->focusProxy() != nullptr || (widget->focusPolicy() & Qt::TabFocus) == 0) {
      continue;
    }
    found.emplace_back(widget);
  }
  return found;
}

WindowCloser::WindowCloser(std::set<std::string> kept,
                           std::function<bool(const QWidget&)> also_kept)
    : kept_(std::move(kept)), also_kept_(std::move(also_kept)) {
  // A message box that shows already came late from an earlier step (a dialog's caller reports
  // its cancel once the dialog has gone, after that step's closer ended): it is closed as well.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && qobject_cast<QMessageBox*>(window) == nullptr) {
      earlier_.emplace_back(window);
    }
  }
  QObject::connect(&timer_, &QTimer::timeout, [this] { CloseForeign(); });
  timer_.start(100);
}

WindowCloser::~WindowCloser() { timer_.stop(); }

bool WindowCloser::Foreign(const QWidget& window) const {
  if (!window.isVisible() || window.windowType() == Qt::ToolTip) return false;
  if (kept_.count(Text(window.objectName())) != 0) return false;
  if (also_kept_ && also_kept_(window)) return false;
  return std::none_of(earlier_.begin(), earlier_.end(),
                      [&](const QPointer<QWidget>& earlier) { return earlier == &window; });
}

bool WindowCloser::AnyForeign() const {
  const QWidgetList windows = QApplication::topLevelWidgets();
  return std::any_of(windows.begin(), windows.end(),
                     [this](const QWidget* window) { return Foreign(*window); });
}

void WindowCloser::CloseForeign() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!Foreign(*window)) continue;
    const std::string name = window->objectName().isEmpty()
                                 ? Text(window->metaObject()->className())
                                 : Text(window->objectName());
    if (closed_.empty() || closed_.back() != name) closed_.push_back(name);
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
      Decline(*box);
    } else {
      window->close();
    }
  }
}

std::function<void(OperatorThread&)> OnGui(std::function<void()> act) {
  return [act = std::move(act)](OperatorThread& op) { op.Act(act); };
}

SweepResult SweepWindow(OperatorThread& op, const SweptWindow& swept, std::set<std::string> kept,
                        const std::function<bool()>& lives) {
  SweepResult result;
  const std::string title = swept.label.empty() ? swept.name : swept.label;
  kept.insert(swept.name);
  kept.insert(swept.kept.begin(), swept.kept.end());
  auto shown = [&]() -> QWidget* { return swept.find ? swept.find() : ShownWindow(swept.name); };
  std::unique_ptr<WindowCloser> closer;
  op.Look([&] {
    closer = std::make_unique<WindowCloser>(
        kept, [&](const QWidget& window) { return &window == shown(); });
  });
  auto settled = [&] { return !closer->AnyForeign(); };
  std::vector<SweepKey> keys;
  bool opened = false;

  // The window shown (opened again when a key closed it) and its widget of that index, active
  // and focused; false when the window has no such widget or would not open.
  QPointer<QWidget> target;
  std::string label;
  auto reach = [&](size_t index) {
    // A window that does not show, or closes by itself just as it was found (a dialog's start
    // that failed), is opened again, a few times at most.
    for (int attempt = 0; attempt < 3; ++attempt) {
      bool up = false;
      op.Look([&] { up = shown() != nullptr; });
      if (!up) {
        if (opened) ++result.reopened;
        if (op.WaitFor(swept.ready, swept.open_limit)) swept.open(op);
      }
      opened = true;
      if (!op.WaitFor([&] { return shown() != nullptr && settled(); }, swept.open_limit)) {
        continue;
      }
      if (swept.arrange) {
        op.Look([&] {
          if (QWidget* window = shown()) swept.arrange(*window);
        });
      }
      // A dialog enables its controls as its start runs: the widgets are taken once their
      // number has held for a quarter of a second.
      size_t last = 0;
      int held = 0;
      op.WaitFor(
          [&] {
            QWidget* window = shown();
            const size_t count = window != nullptr ? FocusableWidgets(*window).size() : 0;
            held = count == last ? held + 1 : 0;
            last = count;
            return held >= 5;
          },
          5s);
      bool vanished = false;
      target = nullptr;
      op.Look([&] {
        QWidget* window = shown();
        if (window == nullptr) {
          vanished = true;
          return;
        }
        std::vector<QPointer<QWidget>> widgets = FocusableWidgets(*window);
        if (widgets.empty()) widgets.emplace_back(window);
        if (keys.empty()) keys = SweepKeysOf(*window);
        if (index < widgets.size()) target = widgets[index];
        label = target == window ? "(the window)" : Describe(target);
        window->activateWindow();
      });
      if (vanished) continue;
      op.WaitFor([&] { return QApplication::activeWindow() == shown(); }, 3s);
      return !target.isNull();
    }
    std::string windows;
    op.Look([&] {
      for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) windows += " " + Text(window->objectName());
      }
    });
    result.problems.push_back(title + " did not open for its widget " + std::to_string(index) +
                              "; shown:" + windows);
    return false;
  };

  for (size_t index = 0; reach(index); ++index) {
    bool focused = false;
    for (const SweepKey& key : keys) {
      bool there = false;
      op.Look([&] { there = shown() != nullptr && target && target->isVisible(); });
      if (!there && !reach(index)) break;
      bool spared = false;
      op.Look([&] {
        if (!target) return;
        spared = swept.spared && swept.spared(*target, key);
        // A window a key closed may have left another one active: the widget takes the focus
        // only in the active window.
        if (!target->window()->isActiveWindow()) target->window()->activateWindow();
        target->setFocus(Qt::TabFocusReason);
      });
      op.WaitFor(
          [&] {
            return !target || target->isWindow() || !target->isEnabled() ||
                   QApplication::focusWidget() == target.data();
          },
          2s);
      op.Look([&] {
        focused = focused ||
                  (target && (QApplication::focusWidget() == target.data() || target->isWindow()));
      });
      if (spared) continue;
      // Press and release apart: a key that ends the window may take the widget with it.
      op.Act([target = target, key] {
        if (target) QTest::keyPress(target, static_cast<Qt::Key>(key.key), key.modifiers);
        if (target) QTest::keyRelease(target, static_cast<Qt::Key>(key.key), key.modifiers);
      });
      ++result.keys;
      const std::string what = "after " + key.name + " on " + title + "/" + label;
      if (!op.WaitFor(settled, 20s)) result.problems.push_back("a window stayed open " + what);
      bool alive = false;
      op.Look([&] { alive = lives(); });
      if (!alive) {
        result.problems.push_back("the program ended " + what);
        op.Look([&] { closer.reset(); });
        return result;
      }
    }
    ++result.widgets;
    // A widget its form disabled on the way (a button of a run that started) takes no focus.
    bool enabled = false;
    op.Look([&] { enabled = target && target->isEnabled(); });
    if (!focused && enabled) {
      result.problems.push_back(title + "/" + label + " never had the focus");
    }
  }
  // The swept window goes unless the program keeps it, then what the last keys opened.
  if (swept.close_after) {
    // Asked again every few seconds: a window refuses while a run its keys started goes on.
    const auto end = std::chrono::steady_clock::now() + swept.close_limit;
    bool closed = false;
    while (!closed && std::chrono::steady_clock::now() < end) {
      op.Act([&] {
        if (QWidget* window = shown()) window->close();
      });
      closed = op.WaitFor([&] { return shown() == nullptr; }, 3s);
    }
    if (!closed) result.problems.push_back(title + " did not close after its sweep");
  }
  // Quiet for a while: a box that a closed dialog's caller shows once the dialog has gone comes
  // late, and is closed here rather than over the next sweep's window.
  auto quiet_since = std::chrono::steady_clock::now();
  const bool quiet = op.WaitFor(
      [&] {
        const auto now = std::chrono::steady_clock::now();
        if (!settled()) quiet_since = now;
        return now - quiet_since >= kQuietEnd;
      },
      20s);
  if (!quiet) result.problems.push_back("a window stayed open after the sweep of " + title);
  op.Look([&] {
    result.closed = closer->Closed();
    closer.reset();
  });
  return result;
}

void SweepAll(OperatorThread& op, const std::vector<SweptWindow>& windows,
              const std::set<std::string>& kept, const std::function<bool()>& lives) {
  for (const SweptWindow& window : windows) {
    const std::string name = window.label.empty() ? window.name : window.label;
    const SweepResult result = SweepWindow(op, window, kept, lives);
    EXPECT_TRUE(result.problems.empty()) << name << ":\n" << Lines(result.problems);
    EXPECT_GT(result.widgets, 0) << name;
    std::printf("%s: %d widgets, %d keys, opened again %d times; closed %s\n", name.c_str(),
                result.widgets, result.keys, result.reopened, Names(result.closed).c_str());
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace ui_test
