// What the program's console asks on the terminal: prompts in the terminal's character set
// (qvplatform/console_text.h), and a password typed there not echoed.
#pragma once

#include <termios.h>

#include <string>

// Shows a prompt to the user who types the input of that descriptor: on the terminal the input
// comes from, also when standard output and error go elsewhere (a file, as the run command's
// do). Nothing when the input is no terminal: nobody types it then.
void PromptOnTerminal(int input, const std::string& prompt);

// While it lives, the terminal the input descriptor reads from does not echo what is typed
// there (a password); at its end the echo comes back and the line end the user typed unseen is
// shown. Switching the echo off drops what was typed ahead of the prompt. Nothing when the input
// is no terminal.
class HiddenTerminalInput {
 public:
  explicit HiddenTerminalInput(int input);
  ~HiddenTerminalInput();
  HiddenTerminalInput(const HiddenTerminalInput&) = delete;
  HiddenTerminalInput& operator=(const HiddenTerminalInput&) = delete;

 private:
  const int input_;
  bool hidden_ = false;
  termios saved_{};
};
