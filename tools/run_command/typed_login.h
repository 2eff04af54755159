// The login an operator types on the run's terminal: "Login name: ", then "Password: " without
// echo, each line read when the terminal has it, so that the run's loop goes on meanwhile (the
// manager's output, a stop signal, the manager's end). The two lines then go to the manager's
// standard input, a pipe only the run writes; they are never a file or an argument. The prompt
// ends with the manager, or with a stop: what the terminal holds unread is discarded, then its
// echo comes back and the line is ended.
//
// Threads: the program's one thread.
#pragma once

#include <termios.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

class TypedLogin {
 public:
  // input: the terminal the operator types on; show: writes a prompt's text to the terminal (in
  // order with the run's other output).
  TypedLogin(int input, std::function<void(const std::string&)> show)
      : input_(input), show_(std::move(show)) {}
  ~TypedLogin() { Cancel(); }
  TypedLogin(const TypedLogin&) = delete;
  TypedLogin& operator=(const TypedLogin&) = delete;

  // Shows the first prompt.
  void Begin();
  // Whether it still waits for a line: the input to poll.
  bool asking() const { return stage_ == Stage::kLoginName || stage_ == Stage::kPassword; }
  int input() const { return input_; }

  // Reads what the terminal has (it polled readable). Once both lines are there, or the input
  // ended, the text for the manager's input: the lines typed, each with its line end.
  std::optional<std::string> OnReadable();

  // Ends the prompt unanswered (the manager ended, or a stop came): what was typed and not read
  // is discarded, the echo comes back and the prompt's line is ended. Nothing once done.
  void Cancel();

  // Other output is coming: the prompt's line is ended first, so that the output does not land
  // on it. ShowPromptAgain shows the prompt again below it, while still asking.
  void MakeWayForOutput();
  void ShowPromptAgain();
  bool prompt_shown() const { return prompt_shown_; }

 private:
  enum class Stage { kIdle, kLoginName, kPassword, kDone };

  void Write(const std::string& text) const;
  void ShowPrompt();
  void SetEcho(bool on);
  // Drops the input the terminal holds that was not read yet.
  void DiscardTyped() const;
  std::optional<std::string> Finish();

  int input_;
  std::function<void(const std::string&)> show_;
  Stage stage_ = Stage::kIdle;
  std::string typed_;
  std::optional<termios> saved_;
  bool prompt_shown_ = false;  // the prompt is the terminal's last output, its line not ended
};
