#include "window_hold.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "component_link.h"
#include "gui_thread.h"
#include "vcl/form.h"
#include "vcl/program_windows.h"

namespace vcl {
namespace internal {
namespace {

constexpr char kFrontStamp[] = "vclFrontStamp";

// Stamps a top-level window each time it shows or becomes the active window.
class FrontStamps final : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto type = event->type();
    if (type != QEvent::Show && type != QEvent::WindowActivate) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget != nullptr && widget->isWindow()) {
      widget->setProperty(kFrontStamp, QVariant::fromValue<qulonglong>(++last_));
    }
    return false;
  }

 private:
  qulonglong last_ = 0;
};

struct Hold {
  bool on = false;
  QPointer<QWidget> kept;
  QPointer<QWidget> over;  // shows over the hidden windows, with the GUI thread's while it shows
  std::vector<QPointer<QWidget>> held;  // bottom first
};

Hold& TheHold() {
  static Hold hold;
  return hold;
}

std::atomic<bool> g_hidden{false};

bool Listed(const std::vector<QPointer<QWidget>>& windows, const QWidget* window) {
  return std::any_of(windows.begin(), windows.end(),
                     [window](const QPointer<QWidget>& w) { return w.data() == window; });
}

void Forget(std::vector<QPointer<QWidget>>& windows, const QWidget* window) {
  std::erase_if(windows, [window](const QPointer<QWidget>& w) { return w.data() == window; });
}

// The window a window belongs to and stays above: its parent, else its transient parent.
QWidget* OwnerOf(const QWidget& window) {
  if (QWidget* parent = window.parentWidget()) return parent->window();
  const QWindow* handle = window.windowHandle();
  const QWindow* above = handle != nullptr ? handle->transientParent() : nullptr;
  if (above == nullptr) return nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->windowHandle() == above) return top;
  }
  return nullptr;
}

// The windows in their stacking order, bottom first: by the order they came to the front, and
// each one above the window it belongs to.
std::vector<QWidget*> StackingOrder(std::vector<QWidget*> windows) {
  std::stable_sort(windows.begin(), windows.end(), [](const QWidget* a, const QWidget* b) {
    return a->property(kFrontStamp).toULongLong() < b->property(kFrontStamp).toULongLong();
  });
  std::vector<QWidget*> order;
  while (!windows.empty()) {
    // The lowest window whose owner is placed already or is no window of the set; a loop of
    // owners (none on a desktop) takes the lowest as it is.
    auto next = std::find_if(windows.begin(), windows.end(), [&](QWidget* window) {
      QWidget* owner = OwnerOf(*window);
      return owner == nullptr || std::find(windows.begin(), windows.end(), owner) == windows.end();
    });
    if (next == windows.end()) next = windows.begin();
    order.push_back(*next);
    windows.erase(next);
  }
  return order;
}

bool ShownWindow(const QWidget& widget) {
  if (!widget.isWindow() || !widget.isVisible()) return false;
  const Qt::WindowType type = widget.windowType();
  return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop &&
         type != Qt::SplashScreen;
}

void Hide(Hold& hold, const TForm* kept) {
  if (hold.on) return;
  hold.on = true;
  g_hidden.store(true);
  hold.kept = kept != nullptr ? kept->Widget() : nullptr;
  std::vector<QWidget*> shown;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (ShownWindow(*window)) shown.push_back(window);
  }
  hold.held.clear();
  for (QWidget* window : StackingOrder(shown)) {
    hold.held.emplace_back(window);
    // QWidget's own hide: a dialog's would end its loop.
    if (window != hold.kept.data()) window->QWidget::setVisible(false);
  }
}

void Show(Hold& hold) {
  if (!hold.on) return;
  hold.on = false;
  g_hidden.store(false);
  std::vector<QPointer<QWidget>> held = std::move(hold.held);
  hold.held.clear();
  QWidget* top = nullptr;
  for (const QPointer<QWidget>& window : held) {
    if (window.isNull()) continue;
    if (window.data() != hold.kept.data()) window->setVisible(true);
    if (!window->isVisible()) continue;
    window->raise();
    top = window.data();
  }
  if (top != nullptr) top->activateWindow();
  hold.kept = nullptr;
  hold.over = nullptr;
}

}  // namespace

void TrackWindowOrder() {
  static FrontStamps* stamps = nullptr;
  if (stamps != nullptr || QApplication::instance() == nullptr) return;
  stamps = new FrontStamps;
  stamps->setParent(QApplication::instance());
  QApplication::instance()->installEventFilter(stamps);
}

bool HoldTakesVisibility(QWidget& window, bool visible, bool other_thread) {
  Hold& hold = TheHold();
  if (!visible) {
    if (&window == hold.kept.data()) return false;  // its caller shows it again
    // Hidden by its program: it stays hidden at the release.
    Forget(hold.held, &window);
    return false;
  }
  if (!hold.on || window.isVisible() || &window == hold.kept.data() ||
      &window == hold.over.data()) {
    return false;
  }
  if (!other_thread && hold.over != nullptr && hold.over->isVisible()) return false;
  if (!Listed(hold.held, &window)) hold.held.emplace_back(&window);
  return true;
}

void RejectDialog(QDialog& dialog) {
  Hold& hold = TheHold();
  if (!dialog.isVisible() && Listed(hold.held, &dialog)) {
    Forget(hold.held, &dialog);
    dialog.setAttribute(Qt::WA_DontShowOnScreen, true);
    dialog.QWidget::setVisible(true);  // past the hold, and past the dialog's own show
  }
  dialog.reject();
}

}  // namespace internal

void HideProgramWindows(const TForm* kept) {
  internal::CallOnGui([kept] { internal::Hide(internal::TheHold(), kept); });
}

void ShowProgramWindows() {
  internal::CallOnGui([] { internal::Show(internal::TheHold()); });
}

void ShowOverHiddenWindows(const TForm* form) {
  internal::CallOnGui(
      [form] { internal::TheHold().over = form != nullptr ? form->Widget() : nullptr; });
}

bool ProgramWindowsHidden() { return internal::g_hidden.load(); }

}  // namespace vcl
