/*
 * Finds windows on an X display and sends them activation requests and key strokes through Xlib,
 * whichever process owns them. Connections are opened for a single call and closed on return, so
 * callers pass the display's name and no X state is kept between calls. ManagedWindows reads the
 * window manager's list and WindowsOf filters it by process, while PopupsOf walks the root's
 * children for windows that list leaves out. Keys go to whatever window has the focus, so a caller
 * awaits AwaitKeyboard before PressKey or TypeText.
 */
#include "x_input.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <thread>
#include <utility>

namespace ui_test {
namespace {

// A window can go between two requests about it (a pop-up that closes, a dialog that ends): the
// request then fails and says so, where Xlib's own handler would end the test program.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// Owns one Xlib connection and closes it on every return path; a copy would close it twice. The
// display is null when the server could not be reached, so users check it first.
struct Connection {
  explicit Connection(const std::string& name) : display(XOpenDisplay(name.c_str())) {
    // Xlib keeps one error handler for the whole process, so it stays set after this connection
    // closes.
    XSetErrorHandler(IgnoreError);
  }
  ~Connection() {
    if (display != nullptr) XCloseDisplay(display);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Display* display;
};

// A property of 32-bit items (which Xlib hands over as longs).
std::vector<unsigned long> LongProperty(Display* display, Window window, const char* name,
                                        Atom type) {
  std::vector<unsigned long> values;
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  // The length is counted in 32-bit units, so at most 4096 items are read. A property that is
  // absent or of another type leaves the result empty.
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, type,
                         &actual, &format, &count, &left, &data) == Success &&
      data != nullptr) {
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    // The items step by the size of a long, eight bytes on 64-bit Linux, although the format says
    // 32.
    if (actual == type && format == 32) values.assign(items, items + count);
    XFree(data);
  }
  return values;
}

std::string Title(Display* display, Window window) {
  std::string title;
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  // Here 1024 units of four bytes allow a title of up to 4096 bytes.
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024,
                         False, XInternAtom(display, "UTF8_STRING", False), &actual, &format,
                         &count, &left, &data) == Success &&
      data != nullptr) {
    if (format == 8) title.assign(reinterpret_cast<const char*>(data), count);
    XFree(data);
  }
  // Windows without the UTF-8 title may still carry the older WM_NAME, which XFetchName reads.
  if (title.empty()) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name != nullptr) {
      title = name;
      XFree(name);
    }
  }
  return title;
}

// The key that types the keysym, and whether it needs Shift; 0 when none does.
KeyCode KeyOf(Display* display, KeySym symbol, bool& shift) {
  const KeyCode code = XKeysymToKeycode(display, symbol);
  // Level 0 is the plain key and level 1 the key with Shift. On a US layout "A" finds the key
  // whose level 0 is "a" and level 1 is "A", so shift becomes true; for "a" it stays false.
  shift = code != 0 && XkbKeycodeToKeysym(display, code, 0, 0) != symbol &&
          XkbKeycodeToKeysym(display, code, 0, 1) == symbol;
  return code;
}

// Held keys go down in order and come up in reverse: with Control and Shift held, Shift is
// released first. XSync waits until the server has processed the events, not until the receiving
// program has handled them.
bool Press(Display* display, const std::vector<KeyCode>& held, KeyCode key) {
  for (KeyCode code : held) XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, key, True, CurrentTime);
  XTestFakeKeyEvent(display, key, False, CurrentTime);
  for (auto it = held.rbegin(); it != held.rend(); ++it) {
    XTestFakeKeyEvent(display, *it, False, CurrentTime);
  }
  XSync(display, False);
  return true;
}

bool HasXTest(Display* display) {
  int event = 0, error = 0, major = 0, minor = 0;
  // A null display answers false here, which spares PressKey and TypeText a check of their own.
  return display != nullptr && XTestQueryExtension(display, &event, &error, &major, &minor);
}

}  // namespace

std::vector<XWindow> ManagedWindows(const std::string& display) {
  std::vector<XWindow> windows;
  Connection connection(display);
  if (connection.display == nullptr) return windows;
  Display* x = connection.display;
  // The window manager maintains this list on the root window, so without one the result is empty.
  // A window that goes while the list is read stays in it with an empty title and pid 0.
  for (unsigned long id : LongProperty(x, DefaultRootWindow(x), "_NET_CLIENT_LIST", XA_WINDOW)) {
    XWindow window;
    window.id = id;
    window.title = Title(x, id);
    const std::vector<unsigned long> pid = LongProperty(x, id, "_NET_WM_PID", XA_CARDINAL);
    window.pid = pid.empty() ? 0 : static_cast<int>(pid.front());
    windows.push_back(std::move(window));
  }
  return windows;
}

std::vector<XWindow> WindowsOf(const std::string& display, int pid) {
  std::vector<XWindow> windows;
  for (XWindow& window : ManagedWindows(display)) {
    if (window.pid == pid) windows.push_back(std::move(window));
  }
  return windows;
}

// Only asks: the message goes to the root window, where the window manager listens, and the call
// returns without waiting for the focus to move. AwaitKeyboard does the waiting.
void ActivateWindow(const std::string& display, uint64_t window) {
  Connection connection(display);
  if (connection.display == nullptr) return;
  Display* x = connection.display;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(x, "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2;  // from a pager: the window manager obeys at once
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
  XSync(x, False);
}

bool HasKeyboard(const std::string& display, uint64_t window) {
  Connection connection(display);
  if (connection.display == nullptr) return false;
  Display* x = connection.display;
  Window focus = None;
  int revert = 0;
  XGetInputFocus(x, &focus, &revert);
  // Up from the focus to the root: the window or one of its children holds it.
  while (focus != None && focus != PointerRoot) {
    if (focus == window) return true;
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x, focus, &root, &parent, &children, &count)) return false;
    if (children != nullptr) XFree(children);
    // A child of the root is the last candidate. With focus on 30 inside 20 inside frame 10,
    // asking for 20 succeeds at the second step, while asking for 40 tries 30, 20 and 10 and ends
    // here.
    if (parent == root) return false;
    focus = parent;
  }
  return false;
}

bool AwaitKeyboard(const std::string& display, uint64_t window, bool activate,
                   std::chrono::milliseconds limit) {
  // Activation is requested once, and the loop then only polls. The focus is checked before the
  // time, so a limit of zero still gets one check.
  if (activate) ActivateWindow(display, window);
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!HasKeyboard(display, window)) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

std::vector<uint64_t> PopupsOf(const std::string& display, int pid) {
  std::vector<uint64_t> popups;
  Connection connection(display);
  if (connection.display == nullptr) return popups;
  Display* x = connection.display;
  Window root = None, parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  // The server lists children from bottom to top, so the topmost pop-up comes last in the result.
  if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return popups;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x, children[i], &attributes)) continue;
    // Override-redirect windows bypass the window manager, which is why they are sought here and
    // not in its client list. Unmapped ones are skipped, since toolkits may keep a closed pop-up's
    // window for reuse.
    if (!attributes.override_redirect || attributes.map_state != IsViewable) continue;
    const std::vector<unsigned long> owner =
        LongProperty(x, children[i], "_NET_WM_PID", XA_CARDINAL);
    if (!owner.empty() && static_cast<int>(owner.front()) == pid) popups.push_back(children[i]);
  }
  if (children != nullptr) XFree(children);
  return popups;
}

bool PressKey(const std::string& display, const std::string& key,
              const std::vector<std::string>& modifiers) {
  Connection connection(display);
  if (!HasXTest(connection.display)) return false;
  std::vector<KeyCode> held;
  for (const std::string& name : modifiers) {
    const KeyCode code = XKeysymToKeycode(connection.display, XStringToKeysym(name.c_str()));
    // Modifiers and key are all resolved before the first event is sent, so a failure leaves no
    // key held down.
    if (code == 0) return false;
    held.push_back(code);
  }
  bool shift = false;
  const KeyCode code = KeyOf(connection.display, XStringToKeysym(key.c_str()), shift);
  if (code == 0) return false;
  return Press(connection.display, held, code);
}

bool TypeText(const std::string& display, const std::string& text) {
  Connection connection(display);
  if (!HasXTest(connection.display)) return false;
  const KeyCode shift_key = XKeysymToKeycode(connection.display, XK_Shift_L);
  for (char c : text) {
    // Latin-1 keysyms are the characters' own codes.
    bool shift = false;
    // Where char is signed, 0xE9 would be -23 and widen to a huge keysym; the cast keeps it 233.
    const KeyCode code = KeyOf(connection.display, static_cast<unsigned char>(c), shift);
    // Characters are sent one by one, so those before an untypable one have already been typed
    // when this returns false.
    if (code == 0) return false;
    Press(connection.display, shift ? std::vector<KeyCode>{shift_key} : std::vector<KeyCode>{},
          code);
  }
  return true;
}

}  // namespace ui_test
