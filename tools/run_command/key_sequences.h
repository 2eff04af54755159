// The keys a terminal sends, byte by byte, with the escape sequences of its cursor, editing and
// function keys told apart from the text typed: an arrow, Home, Delete or F1 sends several bytes
// (ESC [ A, ESC [ 1 ; 5 D, ESC [ 3 ~, ESC O P, the Linux console's ESC [ [ A), none of which is a
// character of a line. A sequence is recognised from its first byte to its last and dropped
// whole:
//   ESC [ then parameter and intermediate bytes (0x20-0x3F), ended by a final byte (0x40-0x7E),
//   or by "$" after a parameter: rxvt's shifted editing keys end so (Shift-Insert ESC [ 2 $ to
//   Shift-End ESC [ 8 $, and its shifted function keys, ESC [ 2 3 $), and no key sends "$" as an
//   intermediate byte;
//   ESC [ [ and one byte (the Linux console's function keys);
//   ESC O then parameter bytes, ended by a final byte, as after ESC [ (the cursor and function
//   keys in their other mode: ESC O P, and with modifiers ESC O 1 ; 2 P or ESC O 5 A);
//   ESC and one other printable byte (a key with Alt);
//   ESC and a byte above 127: the first byte of a character typed with Alt, which the caller
//   drops whole, since only the terminal's character set says where it ends (Step::alt);
//   ESC alone, when nothing follows within a moment (the Escape key itself: KeyWaitExpired).
// A sequence cut short by a control byte (a line end, an editing key) is dropped and that byte
// is a key again, so that Enter after a stray ESC still ends the line.
//
// Threads: one at a time.
#pragma once

#include <cstdint>

class KeySequences {
 public:
  // What one byte is.
  struct Step {
    bool key = false;      // a key of the text, to be taken
    bool dropped = false;  // a sequence ended with this byte (or before it) and is dropped
    // The byte begins a character typed with Alt: the character is dropped with the sequence.
    bool alt = false;
  };

  // The next byte from the terminal.
  Step Take(char byte);
  // Whether a sequence has begun and not ended: its next byte may still come.
  bool pending() const { return state_ != State::kText; }
  // Nothing more came within the moment a terminal takes to send a sequence: what has begun is
  // dropped (the Escape key alone); whether anything was.
  bool KeyWaitExpired();

 private:
  enum class State : uint8_t { kText, kEscape, kCsiFirst, kCsi, kOneMore };
  enum class Action : uint8_t { kKey, kGoOn, kDrop, kDropThenRetry, kDropCharacter };
  struct Rule {
    State state;
    uint8_t from;
    uint8_t to;
    Action action;
    State next;
  };
  static const Rule kRules[];

  State state_ = State::kText;
};
