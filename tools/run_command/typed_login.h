// The login an operator types on the run's terminal: "Login name: ", then "Password: ", each line
// edited here from the keys as they come (the terminal gathers no line and echoes nothing while
// the run holds it, terminal_hold.h), so that the run's loop goes on meanwhile (the manager's
// output, a stop signal, the manager's end). The login name is shown as it is typed, the password
// never; an empty login name, or one of blanks only, is asked again, and so is an empty password
// (the manager would send nothing of either to the bank). The end-of-input key (Ctrl-D) gives the
// prompt up:
// nothing of what was typed goes to the manager. The outcome is a value (LoginOutcome): the two
// lines for the manager's standard input, a pipe only the run writes (never a file or an
// argument), the prompt given up, or refused.
//
// A character is one in the terminal's character set (terminal_encoding.h): the erase takes back
// a whole GBK or UTF-8 character and its columns, and a character's bytes are kept only once it is
// whole. A terminal whose character set cannot be edited is refused at the start. A cursor,
// editing or function key is no part of a line: its escape sequence (key_sequences.h) is dropped
// whole, a character typed with Alt too, and the terminal's bell rings. An escape with nothing
// after it within the moment a terminal takes to send a sequence is the Escape key alone.
//
// The prompt keeps its own schedule, on the times its owner tells it (it reads no clock): it is
// asked once its owner holds the terminal (Schedule), its line is ended when other output comes
// (OutputCame) and shown again once that output has been quiet for a moment, and an escape
// waits for the rest of its sequence for a moment; the owner wakes at wake_time.
//
// The two lines hold at most what the manager takes (platform::kLargestCredentials with their
// line ends): a line beyond it is refused at its end, saying the limit, and asked again; the bytes
// beyond the limit are never kept. Each line's room is made once at the start, so that no typed
// secret is ever moved, leaving a copy behind.
//
// Threads: the program's one thread.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/run_command/key_sequences.h"
#include "tools/run_command/terminal_encoding.h"

// The terminal's editing keys (its modes' VERASE, VWERASE, VKILL and VEOF); a key of 0 is none.
struct LineKeys {
  char erase = 0x7f;
  char word_erase = 0x17;
  char kill = 0x15;
  char end_of_input = 0x04;
};

// How the prompt ended.
struct LoginOutcome {
  enum class Kind {
    kLines,              // text: both lines, each with its line end (the taker wipes them)
    kGivenUpAtName,      // Ctrl-D at the login name
    kGivenUpAtPassword,  // Ctrl-D at the password
    kRefused,            // text: why the prompt cannot ask on this terminal
  };
  Kind kind = Kind::kLines;
  std::string text;
};

class TypedLogin {
 public:
  using Clock = std::chrono::steady_clock;
  // The bytes of a key's escape sequence come together from a terminal (over a slow link, within
  // this): an escape with nothing after it for this long is the Escape key alone.
  static constexpr Clock::duration kKeySequenceWait = std::chrono::milliseconds(250);

  // keys: the editing keys the operator is used to; encoding: the terminal's character set;
  // show: writes a prompt's text or the login name's echo to the terminal (in order with the run's
  // other output).
  TypedLogin(LineKeys keys, TerminalEncoding encoding,
             std::function<void(const std::string&)> show);
  ~TypedLogin() { Cancel(); }
  TypedLogin(const TypedLogin&) = delete;
  TypedLogin& operator=(const TypedLogin&) = delete;

  // Shows the first prompt; a refusal when the terminal's character set cannot be edited.
  std::optional<LoginOutcome> Begin();
  bool begun() const { return stage_ != Stage::kIdle; }
  // Whether it still waits for a line.
  bool asking() const { return stage_ == Stage::kLoginName || stage_ == Stage::kPassword; }

  // The keys typed at the time now; the outcome once the prompt ended (both lines there, or given
  // up). Keys after the password's line end are not taken.
  std::optional<LoginOutcome> OnTyped(std::string_view keys, Clock::time_point now);

  // The prompt's schedule at the time now, terminal_held: whether its owner holds the terminal
  // (nothing is shown while it does not). The first prompt once held (a refusal, as Begin's);
  // past the key wait, an escape begun is dropped (the Escape key alone); once the output that
  // came has been quiet for a moment, the prompt shows again below it.
  std::optional<LoginOutcome> Schedule(bool terminal_held, Clock::time_point now);
  // When Schedule next has something to do; none while it has nothing to wait for.
  std::optional<Clock::time_point> wake_time() const;

  // Other output is coming at the time now: the prompt's line is ended first, so that the output
  // does not land on it; Schedule shows the prompt again below it (with the login name typed so
  // far) once the output has been quiet for a moment.
  void OutputCame(Clock::time_point now);

  // Ends the prompt unanswered (the manager ended, a stop came, the terminal went): what was
  // typed is dropped and the prompt's line is ended. Nothing once done.
  void Cancel();

  // The run stops for a while (Ctrl-Z), or its terminal is another job's: the line being typed is
  // dropped (a password wiped) and, where the terminal is still the run's (end_line), the prompt's
  // line ended; Schedule asks for that line again once the terminal is held again.
  void Interrupt(bool end_line = true);

  bool prompt_shown() const { return prompt_shown_; }

 private:
  enum class Stage { kIdle, kLoginName, kPassword, kDone };

  // How long the output stays quiet before a prompt it interrupted shows again: the manager's
  // lines come together.
  static constexpr Clock::duration kQuietBeforePrompt = std::chrono::milliseconds(300);

  void ShowPrompt();
  // When the rest of a key's escape sequence stops being awaited; none while none has begun.
  std::optional<Clock::time_point> key_deadline() const;
  std::string& Line() { return stage_ == Stage::kLoginName ? login_name_ : password_; }
  // The most bytes the line being typed may hold: the manager's limit, less the other line and
  // the line ends (and a password's one byte at least, for the login name).
  size_t LineLimit() const;
  // Takes one byte of the text (not a line end, nor a sequence's byte): an editing key, or a
  // byte of a character, which joins the line once whole.
  void TakeKey(char key);
  // The characters made whole in partial_, taken (or dropped, one typed with Alt).
  void GatherCharacters();
  void TakeCharacter(std::string_view character);
  // Drops the bytes of a character not yet whole.
  void DropPartial();
  // Where each character of the line being typed begins.
  std::vector<size_t> CharacterStarts();
  // Drops the characters of the line being typed from the byte start on (the beginning of one),
  // taking back the columns of the name's echo.
  void EraseFrom(size_t start);
  void EraseShown(int columns);
  void Bell();
  std::optional<LoginOutcome> EndLine();
  void End();

  LineKeys keys_;
  TerminalEncoding encoding_;
  std::function<void(const std::string&)> show_;
  Stage stage_ = Stage::kIdle;
  std::string login_name_;
  std::string password_;
  // The bytes of the character being typed, until it is whole.
  std::string partial_;
  bool alt_character_ = false;  // partial_ is a character typed with Alt: dropped once whole
  bool after_return_ = false;   // the last key was a carriage return: a line feed after it is its
  bool prompt_shown_ = false;   // the prompt is the terminal's last output, its line not ended
  size_t beyond_limit_ = 0;     // the characters typed past the line's limit, not kept
  KeySequences sequences_;
  Clock::time_point key_pending_since_;  // the last bytes of a sequence not ended yet
  Clock::time_point last_output_;        // when other output came last
};
