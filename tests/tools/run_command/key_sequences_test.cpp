// The keys of a terminal told from its cursor, editing and function keys' escape sequences: each
// sequence dropped whole, whatever its parameters, and a control byte that cuts one short a key
// again.
#include "tools/run_command/key_sequences.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SequenceCase {
  const char* name;
  std::string bytes;
  std::string keys;  // the bytes taken as keys
  int dropped;       // the sequences dropped
  bool pending;      // a sequence still open at the end
};

TEST(KeySequencesTest, DropsEachSequenceWhole) {
  const SequenceCase cases[] = {
      {"plain text and control keys", "ab\x7f\r", "ab\x7f\r", 0, false},
      {"arrows (CSI)", "a\x1b[Db\x1b[C", "ab", 2, false},
      {"parameters and an intermediate byte", "\x1b[1;5D\x1b[15~\x1b[1 @", "", 3, false},
      // Shift-Insert, -Delete, -PgUp, -PgDn, -Home, -End and Shift-F11 of rxvt: the key after
      // each is a key again.
      {"rxvt's shifted keys end with $",
       "\x1b[2$a\x1b[3$b\x1b[5$\x1b[6$\x1b[7$\x1b[8$c\x1b[23$d", "abcd", 7, false},
      {"SS3 keys (F1, Home)", "\x1bOPx\x1bOH", "x", 2, false},
      {"SS3 keys with parameters (Shift-F1, Ctrl-Up)", "\x1bO1;2Px\x1bO5A", "x", 2, false},
      {"the Linux console's F1", "\x1b[[Az", "z", 1, false},
      {"a key with Alt", "\x1bxy", "y", 1, false},
      // The first byte of a character typed with Alt ends the sequence; the caller drops the
      // rest of the character.
      {"Alt with a letter that is not ASCII", "\x1b\xc3\xa9", "\xa9", 1, false},
      {"Escape twice, then an arrow", "\x1b\x1b\x1b[A", "", 3, false},
      {"a line end cuts a sequence short", "\x1b[1\r", "\r", 1, false},
      {"an escape then a line end", "\x1b\n", "\n", 1, false},
      {"UTF-8 is text", "\xe5\x90\x8d", "\xe5\x90\x8d", 0, false},
      {"an escape at the end waits", "a\x1b", "a", 0, true},
      {"a sequence's parameters at the end wait", "\x1b[1;", "", 0, true},
  };
  for (const SequenceCase& sequence_case : cases) {
    SCOPED_TRACE(sequence_case.name);
    KeySequences sequences;
    std::string keys;
    int dropped = 0;
    for (const char byte : sequence_case.bytes) {
      const KeySequences::Step step = sequences.Take(byte);
      if (step.key) keys += byte;
      if (step.dropped) ++dropped;
    }
    EXPECT_EQ(keys, sequence_case.keys);
    EXPECT_EQ(dropped, sequence_case.dropped);
    EXPECT_EQ(sequences.pending(), sequence_case.pending);
  }
}

// Nothing after an escape in time: the Escape key alone, dropped; the next byte is text again.
TEST(KeySequencesTest, TheEscapeKeyAloneEndsWithTheWait) {
  KeySequences sequences;
  EXPECT_FALSE(sequences.Take('\x1b').key);
  EXPECT_TRUE(sequences.KeyWaitExpired());
  EXPECT_FALSE(sequences.pending());
  EXPECT_TRUE(sequences.Take('x').key);
  EXPECT_FALSE(sequences.KeyWaitExpired());
}

}  // namespace
