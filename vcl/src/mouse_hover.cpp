/*
 * Turns Qt's enter and leave events into a control's mouse handlers and maps its cursor value to a
 * Qt shape. The events pass through a filter object that lives as long as the widget and queues
 * the calls through the control's link.
 */
#include "mouse_hover.h"

#include <QCursor>
#include <QEvent>
#include <array>
#include <utility>

#include "vcl/control.h"

namespace vcl::internal {
namespace {

// The size must grow with each new row: too large a size compiles, but leaves zero-filled rows
// that could match a cursor value.
constexpr std::array<std::pair<TCursor, Qt::CursorShape>, 14> kCursorShapes{{
    {crArrow, Qt::ArrowCursor},
    {crCross, Qt::CrossCursor},
    {crIBeam, Qt::IBeamCursor},
    {crSizeNESW, Qt::SizeBDiagCursor},
    {crSizeNS, Qt::SizeVerCursor},
    {crSizeNWSE, Qt::SizeFDiagCursor},
    {crSizeWE, Qt::SizeHorCursor},
    {crUpArrow, Qt::UpArrowCursor},
    {crHourGlass, Qt::WaitCursor},
    {crNo, Qt::ForbiddenCursor},
    {crAppStart, Qt::BusyCursor},
    {crHelp, Qt::WhatsThisCursor},
    {crHandPoint, Qt::PointingHandCursor},
    {crSizeAll, Qt::SizeAllCursor},
}};

// A child of the widget, so Qt deletes it together with the widget.
class HoverWatcher final : public QObject {
 public:
  HoverWatcher(QWidget& widget, std::shared_ptr<ComponentLink> link)
      : QObject(&widget), widget_(&widget), link_(std::move(link)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != widget_) return false;
    if (event->type() == QEvent::Enter) {
      ToLogic<TControl>(link_, [](TControl& c) {
        if (c.OnMouseEnter) c.OnMouseEnter(&c);
      });
    } else if (event->type() == QEvent::Leave) {
      ToLogic<TControl>(link_, [](TControl& c) {
        if (c.OnMouseLeave) c.OnMouseLeave(&c);
      });
    }
    // Returning false lets the widget handle the event as usual.
    return false;
  }

 private:
  QWidget* widget_;
  std::shared_ptr<ComponentLink> link_;
};

}  // namespace

// Each call adds another filter, so a second call for the same widget would raise the handlers
// twice.
void WatchHover(QWidget& widget, const std::shared_ptr<ComponentLink>& link) {
  widget.installEventFilter(new HoverWatcher(widget, link));
}

void ApplyCursor(QWidget& widget, TCursor cursor) {
  for (const auto& [value, shape] : kCursorShapes) {
    if (value == cursor) {
      widget.setCursor(QCursor(shape));
      return;
    }
  }
  widget.unsetCursor();
}

}  // namespace vcl::internal
