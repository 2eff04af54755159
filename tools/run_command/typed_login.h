// The login an operator types on the run's terminal: "Login name: ", then "Password: ", each line
// edited here from the keys as they come (the terminal gathers no line and echoes nothing while
// the run holds it, terminal_hold.h), so that the run's loop goes on meanwhile (the manager's
// output, a stop signal, the manager's end). The login name is shown as it is typed, the password
// never. The two lines then go to the manager's standard input, a pipe only the run writes; they
// are never a file or an argument. The end-of-input key (Ctrl-D) gives the prompt up: nothing of
// what was typed goes to the manager.
//
// A cursor, editing or function key is no part of a line: its escape sequence is dropped whole
// (key_sequences.h) and the terminal's bell rings. The two lines hold at most what the manager
// takes (kLargestCredentials with their line ends): a line beyond it is refused at its end,
// saying the limit, and asked again; the bytes beyond the limit are never kept. Each line's room
// is made once at the start, so that no typed secret is ever moved, leaving a copy behind.
//
// Threads: the program's one thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "tools/run_command/key_sequences.h"

// The terminal's editing keys (its modes' VERASE, VWERASE, VKILL and VEOF); a key of 0 is none.
struct LineKeys {
  char erase = 0x7f;
  char word_erase = 0x17;
  char kill = 0x15;
  char end_of_input = 0x04;
};

class TypedLogin {
 public:
  // keys: the editing keys the operator is used to; show: writes a prompt's text or the login
  // name's echo to the terminal (in order with the run's other output).
  TypedLogin(LineKeys keys, std::function<void(const std::string&)> show)
      : keys_(keys), show_(std::move(show)) {}
  ~TypedLogin() { Cancel(); }
  TypedLogin(const TypedLogin&) = delete;
  TypedLogin& operator=(const TypedLogin&) = delete;

  // Shows the first prompt.
  void Begin();
  bool begun() const { return stage_ != Stage::kIdle; }
  // Whether it still waits for a line.
  bool asking() const { return stage_ == Stage::kLoginName || stage_ == Stage::kPassword; }

  // The keys typed. Once both lines are there, the text for the manager's input: the two lines,
  // each with its line end; once the end-of-input key came, an empty text (the prompt given up).
  // Keys after the password's line end are not taken.
  std::optional<std::string> OnTyped(std::string_view keys);

  // Whether a key's escape sequence has begun and its rest may still come; KeyWaitExpired: it
  // did not come within the moment a terminal takes (the Escape key alone), and is dropped.
  bool key_pending() const { return sequences_.pending(); }
  void KeyWaitExpired();

  // Ends the prompt unanswered (the manager ended, a stop came, the terminal went): what was
  // typed is dropped and the prompt's line is ended. Nothing once done.
  void Cancel();

  // The run stops for a while (Ctrl-Z): the line being typed is dropped (a password wiped) and
  // the prompt's line ended; ShowPromptAgain asks for that line again.
  void Interrupt();

  // Other output is coming: the prompt's line is ended first, so that the output does not land
  // on it. ShowPromptAgain shows the prompt again below it (with the login name typed so far),
  // while still asking.
  void MakeWayForOutput();
  void ShowPromptAgain();
  bool prompt_shown() const { return prompt_shown_; }

 private:
  enum class Stage { kIdle, kLoginName, kPassword, kDone };

  void ShowPrompt();
  std::string& Line() { return stage_ == Stage::kLoginName ? login_name_ : password_; }
  // The most bytes the line being typed may hold: the manager's limit, less the other line and
  // the line ends (and a password's one byte at least, for the login name).
  size_t LineLimit() const;
  // Takes one key of the text (not a line end, nor a sequence's byte).
  void TakeKey(char key);
  // Drops the last character (a whole UTF-8 sequence) of the line being typed.
  void EraseOne();
  void EraseShown(int columns);
  void Bell();
  std::optional<std::string> EndLine();
  void End();

  LineKeys keys_;
  std::function<void(const std::string&)> show_;
  Stage stage_ = Stage::kIdle;
  std::string login_name_;
  std::string password_;
  bool after_return_ = false;  // the last key was a carriage return: a line feed after it is its
  bool prompt_shown_ = false;  // the prompt is the terminal's last output, its line not ended
  size_t beyond_limit_ = 0;    // the characters typed past the line's limit, not kept
  KeySequences sequences_;
};
