/*
 * Asks the X server what the window manager has published on the root window, and whether a window
 * shows. StackingOrder and Viewable each open a connection and close it before returning, so
 * nothing is kept between calls. StackedAbove needs no display: it compares positions in a list
 * already fetched.
 */
#include "x_stacking.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>

namespace ui_test {

std::vector<uint64_t> StackingOrder(const std::string& display) {
  std::vector<uint64_t> order;
  Display* connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) return order;
  const Atom stacking = XInternAtom(connection, "_NET_CLIENT_LIST_STACKING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(connection, DefaultRootWindow(connection), stacking, 0, 4096, False,
                         XA_WINDOW, &type, &format, &count, &left, &data) == Success &&
      data != nullptr) {
    // Format 32 comes as longs, whatever their width.
    const auto* windows = reinterpret_cast<const unsigned long*>(data);
    // A property of another type also returns Success, with its actual type and no items, so type
    // and format are checked before the data is taken as window ids.
    if (type == XA_WINDOW && format == 32) order.assign(windows, windows + count);
    XFree(data);
  }
  XCloseDisplay(connection);
  return order;
}

// Later in the list means higher: with {5, 9}, 9 is above 5, and no window is above itself.
bool StackedAbove(const std::vector<uint64_t>& order, uint64_t upper, uint64_t lower) {
  const auto up = std::find(order.begin(), order.end(), upper);
  const auto low = std::find(order.begin(), order.end(), lower);
  return up != order.end() && low != order.end() && up > low;
}

bool Viewable(const std::string& display, uint64_t window) {
  Display* connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) return false;
  XWindowAttributes attributes{};
  const bool viewable = XGetWindowAttributes(connection, window, &attributes) != 0 &&
                        attributes.map_state == IsViewable;
  XCloseDisplay(connection);
  return viewable;
}

}  // namespace ui_test
