// The events every control's widget reports to its control (internal to the layer): mouse
// clicks and double clicks, focus, keys and size changes, each queued to the control's logic
// thread (component_link.h).
#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>

#include "component_link.h"
#include "vcl/control.h"
#include "vcl/events.h"

namespace vcl::internal {

// Watches the widget (and the widgets inside it, such as a combo box's edit, for keys and focus).
void WatchWidget(QWidget& widget, const std::shared_ptr<ComponentLink>& link,
                 bool click_from_mouse);

// Windows' virtual-key code of a Qt key (0 when it has none) and the shift state of modifiers.
TKeyCode VirtualKeyOf(int qt_key);
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers);

// Focus requests are numbered on the GUI thread (focus_moves.cpp): the number of the last one
// made, and a new one.
uint64_t FocusRequestsSoFar();
uint64_t NewFocusRequest();

// Reaches the private parts of TControl and TForm on behalf of the watcher.
struct WidgetEvents {
  static void Resized(TControl& control, int width, int height) {
    control.WidgetResized(width, height);
  }
  // The widgets saw the focus reach the control (on its logic thread; `request` as above).
  static void FocusArrived(TControl& control, uint64_t request);
};

}  // namespace vcl::internal
