// The rules the base module's dialogs apply to what the user types: the key PIN (digits of the
// required length, optionally not trivial), the login password (at least 8 characters, not more
// than 8 of digits only or letters only, optionally not trivial) and a new login name (none of 27
// punctuation signs outside double-byte characters). A broken rule shows its message through
// ShowErrorMessage (an error box with an empty caption) and reports false; none throws.
//
// A secure-input field is seen as a GuardField: its text (the Value converted to the ANSI code
// page), whether it is visible, and whether the user is leaving the form through its cancel
// button. A rule that fails on a field asks for the focus to return to it.
//
// Lengths are bytes of the ANSI text. No state; the dialog's thread.
#pragma once

#include <string>

namespace base {

struct GuardField {
  std::string value;
  bool visible = true;
  bool leavingThroughCancel = false;
  // Set by a rule that failed on this field: the dialog puts the focus back into it.
  bool focusRequested = false;
};

// True when text, compared as signed bytes, is one repeated character, or an ascending or a
// descending run by 1. The empty text and one character are simple.
bool IsSimplePasswd(const std::string& text);
// False when a byte outside a double-byte pair is "@" or one of ~ ` ! # $ % ^ & * ( ) | \ { } [ ]
// : ; " ' < > , / ?; an empty name is legal.
bool IsLegalName(const std::string& name);
// Exactly length digits (and, with checkSimple, not simple); an empty text passes.
bool CheckPinText(const std::string& text, int length, bool checkSimple);

namespace KeyHelper {

// At least minLength digits (and, with checkSimple, not simple). Skipped (true) for an empty or
// hidden field or one being left through cancel.
bool CheckPinEdit(GuardField& edit, int minLength, bool checkSimple);
// At least 8 characters, not more than 8 of digits only or letters only, and, with checkSimple,
// not simple. Skipped as CheckPinEdit.
bool CheckPasswordEdit(GuardField& edit, bool checkSimple);
// Writes the second certificate of the logged-in user's key: BAS0017 for another key; the
// channel, the download and the write failures shown with their texts; BAS0047 on success.
bool UpdateDoubleCert();

}  // namespace KeyHelper

}  // namespace base
