// The manager's on/off options and what each text of them means where the program applies it:
// the one statement of every switch's default. The request service's client-address check, the
// main window, the session's login and the settings form all read a switch through it, so that
// the settings form shows a switch as the program applies it, and saving what it shows changes
// nothing the operator did not change.
//
// A stored switch is the text "TRUE" or "FALSE". A blank value (absent, empty or only blanks)
// counts as the switch's default; any other text counts as on when it is exactly "TRUE", except
// for IPAddressCheck, which only "FALSE" switches off (an access control is on unless it is
// switched off in so many words). No state; any thread.
#pragma once

#include <string_view>

#include "framework/types/qv_string.h"

namespace manager {

inline constexpr char kOptionTrue[] = "TRUE";
inline constexpr char kOptionFalse[] = "FALSE";

// Whether the switch of that name is on when it holds value (as read, blanks included). A name
// that is no switch is on only for "TRUE".
bool SwitchOn(std::string_view name, const QVString& value);

// The text a blank value of the switch counts as: kOptionTrue or kOptionFalse.
const char* SwitchDefault(std::string_view name);

// The switch as stored now (GetOption without storing a default), through SwitchOn.
bool ReadSwitch(std::string_view name);

// The stored text of a switch that is on or off.
inline const char* SwitchText(bool on) { return on ? kOptionTrue : kOptionFalse; }

}  // namespace manager
