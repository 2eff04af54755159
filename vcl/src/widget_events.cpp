#include "widget_events.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <array>
#include <utility>

#include "vcl/control.h"
#include "vcl/menus.h"

namespace vcl::internal {
namespace {

constexpr std::array<std::pair<int, TKeyCode>, 20> kKeyTable{{
    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},      {Qt::Key_Return, 13},   {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},    {Qt::Key_Control, 17}, {Qt::Key_Alt, 18},      {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32},    {Qt::Key_PageUp, 33},  {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},
    {Qt::Key_Home, 36},     {Qt::Key_Left, 37},    {Qt::Key_Up, 38},       {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},     {Qt::Key_Insert, 45},  {Qt::Key_Delete, 46},   {Qt::Key_Menu, 93},
}};

// The control whose keys a focused widget reports: the control itself when it is a windowed
// control, else (a tool button, a speed button: controls without a window of their own, whose Qt
// widgets still take the focus) the windowed control it lies on, as the bar holding the button
// has the keyboard on Windows.
TWinControl* KeyTarget(TControl& control) {
  if (auto* windowed = dynamic_cast<TWinControl*>(&control)) return windowed;
  return control.Parent();
}

class Watcher final : public QObject {
 public:
  Watcher(QWidget& widget, std::shared_ptr<ComponentLink> link, bool click_from_mouse)
      : QObject(&widget),
        widget_(&widget),
        link_(std::move(link)),
        click_from_mouse_(click_from_mouse) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonRelease:
        return watched == widget_ && click_from_mouse_ && Clicked(*event);
      case QEvent::MouseButtonDblClick:
        if (watched == widget_)
          Fire([](TControl& c) {
            if (c.OnDblClick) c.OnDblClick(&c);
          });
        return false;
      case QEvent::FocusIn:
      case QEvent::FocusOut:
        Focus(event->type() == QEvent::FocusIn);
        return false;
      case QEvent::KeyPress:
        return Receives(watched) && Key(static_cast<QKeyEvent&>(*event));
      case QEvent::Resize:
        if (watched == widget_) Resize(static_cast<QResizeEvent&>(*event));
        return false;
      case QEvent::ContextMenu:
        return watched == widget_ && ContextMenu(static_cast<QContextMenuEvent&>(*event));
      default:
        return false;
    }
  }

 private:
  // A key goes to the focused widget's control only, not again to the containers it passes
  // through when the widget ignores it; without a focused widget, to the control it was sent to.
  bool Receives(const QObject* watched) const {
    const QWidget* focus = QApplication::focusWidget();
    return focus ? watched == focus : watched == widget_;
  }

  template <class Fn>
  void Fire(Fn fn) {
    ToLogic<TControl>(link_, std::move(fn));
  }

  bool Clicked(const QEvent& event) {
    const auto& mouse = static_cast<const QMouseEvent&>(event);
    if (mouse.button() != Qt::LeftButton || !widget_->rect().contains(mouse.position().toPoint())) {
      return false;
    }
    Fire([](TControl& c) { c.Click(); });
    return true;
  }

  // Where the focus went, told to the control's form, which fires OnExit and OnEnter when its
  // focused control changed (focus_moves.cpp). The focus reaching the control is told as it
  // is. The focus leaving it is told only when it went to another widget of the same window
  // (one a control made later holds, such as an item's editor): another window taking it (a
  // message box, a dialog, a pop-up list) or the window losing the focus is no move of the
  // form's, and the window's focus coming back to the control after it is none either.
  void Focus(bool in) {
    if (in) return Report(link_);
    QWidget* now = QApplication::focusWidget();
    if (now == nullptr || now->window() != widget_->window()) return;
    if (now == widget_ || widget_->isAncestorOf(now)) return;  // within the control
    if (std::shared_ptr<ComponentLink> owner = OwnerOf(*now)) Report(owner);
  }

  static void Report(const std::shared_ptr<ComponentLink>& link) {
    const uint64_t request = FocusRequestsSoFar();
    ToLogic<TControl>(link, [request](TControl& c) { WidgetEvents::FocusArrived(c, request); });
  }

  // The link of the control whose widget holds `widget` (the watcher sits on its widget).
  static std::shared_ptr<ComponentLink> OwnerOf(QWidget& widget) {
    for (QWidget* w = &widget; w != nullptr; w = w->parentWidget()) {
      for (QObject* child : w->children()) {
        if (auto* watcher = dynamic_cast<Watcher*>(child)) return watcher->link_;
      }
      if (w->isWindow()) break;
    }
    return nullptr;
  }

  bool Key(const QKeyEvent& event) {
    const QString text = event.text();
    const char character = text.size() == 1 && text[0].unicode() < 0x80 && text[0].unicode() != 0
                               ? static_cast<char>(text[0].unicode())
                               : 0;
    TKeyCode key = VirtualKeyOf(event.key());
    if (key == 0 && character == 0) return false;
    if (key == 0) key = kVkOemUnknown;  // punctuation: its character reaches OnKeyPress
    const TShiftState shift = ShiftStateOf(event.modifiers());
    // Swallowing needs the answer now: only a control of the GUI thread can give it.
    auto swallowed = std::make_shared<bool>(false);
    Fire([key, shift, character, swallowed](TControl& c) {
      if (TWinControl* target = KeyTarget(c)) {
        *swallowed = target->DispatchKey(key, shift, character);
      }
    });
    return *swallowed;
  }

  void Resize(const QResizeEvent& event) {
    const QSize size = event.size();
    Fire([size](TControl& c) { WidgetEvents::Resized(c, size.width(), size.height()); });
  }

  bool ContextMenu(const QContextMenuEvent& event) {
    const QPoint at = event.globalPos();
    auto shown = std::make_shared<bool>(false);
    ToLogic<TControl>(link_, [at, shown](TControl& c) {
      if (TPopupMenu* menu = c.PopupMenu()) {
        menu->Popup(at.x(), at.y());
        *shown = true;
      }
    });
    return *shown;
  }

  QWidget* widget_;
  std::shared_ptr<ComponentLink> link_;
  bool click_from_mouse_;
};

}  // namespace

void WatchWidget(QWidget& widget, const std::shared_ptr<ComponentLink>& link,
                 bool click_from_mouse) {
  auto* watcher = new Watcher(widget, link, click_from_mouse);
  widget.installEventFilter(watcher);
  for (QWidget* inner : widget.findChildren<QWidget*>()) inner->installEventFilter(watcher);
}

TKeyCode VirtualKeyOf(int qt_key) {
  if ((qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) ||
      (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9)) {
    return static_cast<TKeyCode>(qt_key);
  }
  if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F24) {
    return static_cast<TKeyCode>(kVkF1 + (qt_key - Qt::Key_F1));
  }
  for (const auto& [qt, vk] : kKeyTable) {
    if (qt == qt_key) return vk;
  }
  return 0;
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers) {
  TShiftState shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= ssShift;
  if (modifiers & Qt::AltModifier) shift |= ssAlt;
  if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
  return shift;
}

}  // namespace vcl::internal
