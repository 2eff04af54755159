// The event types of the component layer. An event is a std::function member of the component
// that fires it (OnClick, OnShow ...); an empty one is not called. Handlers run on the thread
// that created the component (see control.h), never inside Qt's own call stack with an exception
// escaping: an exception leaving a handler is logged and dropped.
#pragma once

#include <cstdint>
#include <functional>

namespace vcl {

class TObject;

// Windows' virtual-key codes, as the handlers of key events compare them.
using TKeyCode = uint16_t;
inline constexpr TKeyCode kVkReturn = 13;
inline constexpr TKeyCode kVkEscape = 27;
inline constexpr TKeyCode kVkTab = 9;
inline constexpr TKeyCode kVkF1 = 112;
// A key with a character but without a code of its own here (punctuation).
inline constexpr TKeyCode kVkOemUnknown = 0xFF;

// Shift state of a key or mouse event, as a set of flags.
enum TShiftFlag : uint32_t {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64,
};
using TShiftState = uint32_t;

// The result of a modal form; the values are Windows' button ids.
using TModalResult = int32_t;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

using TNotifyEvent = std::function<void(TObject* sender)>;
// Key may be set to 0 by the handler to swallow the key.
using TKeyEvent = std::function<void(TObject* sender, TKeyCode& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject* sender, char& key)>;
using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TObject* sender, bool& can_close)>;

}  // namespace vcl
