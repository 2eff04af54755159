#include "tools/run_command/key_sequences.h"

namespace {

constexpr uint8_t kEsc = 0x1b;

}  // namespace

// The first rule of the state whose range holds the byte applies; a byte that no rule of the
// state names cuts the sequence short (dropped, the byte a key again).
const KeySequences::Rule KeySequences::kRules[] = {
    {State::kText, kEsc, kEsc, Action::kGoOn, State::kEscape},
    {State::kText, 0x00, 0xff, Action::kKey, State::kText},
    // ESC ESC: the first Escape alone, the second begins anew.
    {State::kEscape, kEsc, kEsc, Action::kDropThenRetry, State::kText},
    {State::kEscape, '[', '[', Action::kGoOn, State::kCsiFirst},
    // SS3: its parameters and final byte as a CSI's.
    {State::kEscape, 'O', 'O', Action::kGoOn, State::kCsi},
    {State::kEscape, 0x20, 0x7e, Action::kDrop, State::kText},
    {State::kEscape, 0x80, 0xff, Action::kDropCharacter, State::kText},
    {State::kCsiFirst, '[', '[', Action::kGoOn, State::kOneMore},
    {State::kCsiFirst, 0x20, 0x3f, Action::kGoOn, State::kCsi},
    {State::kCsiFirst, 0x40, 0x7e, Action::kDrop, State::kText},
    // rxvt's shifted keys: "$" after a parameter ends the key.
    {State::kCsi, '$', '$', Action::kDrop, State::kText},
    {State::kCsi, 0x20, 0x3f, Action::kGoOn, State::kCsi},
    {State::kCsi, 0x40, 0x7e, Action::kDrop, State::kText},
    {State::kOneMore, 0x20, 0x7e, Action::kDrop, State::kText},
};

KeySequences::Step KeySequences::Take(char byte) {
  const auto value = static_cast<uint8_t>(byte);
  Step step;
  for (;;) {
    Action action = Action::kDropThenRetry;
    State next = State::kText;
    for (const Rule& rule : kRules) {
      if (rule.state == state_ && value >= rule.from && value <= rule.to) {
        action = rule.action;
        next = rule.next;
        break;
      }
    }
    state_ = next;
    switch (action) {
      case Action::kKey:
        step.key = true;
        return step;
      case Action::kGoOn:
        return step;
      case Action::kDrop:
        step.dropped = true;
        return step;
      case Action::kDropCharacter:
        step.dropped = true;
        step.alt = true;
        return step;
      case Action::kDropThenRetry:
        step.dropped = true;
        break;  // the byte again, from the text's state
    }
  }
}

bool KeySequences::KeyWaitExpired() {
  const bool dropped = pending();
  state_ = State::kText;
  return dropped;
}
