// The program's console without a window: its lines and message boxes go to the terminal in the
// terminal's character set (UTF-8 when the locale variables LC_ALL, LC_CTYPE or LANG, the first
// one set, name it), converted from the active code page; the log files keep theirs. A password
// typed on a terminal is not echoed.
#pragma once

#include <termios.h>

#include <map>
#include <string>

// Whether the terminal takes UTF-8, by the locale variables of the environment.
bool ConsoleIsUtf8(const std::map<std::string, std::string>& environment);

// A text of the active code page as the console shows it.
std::string ConsoleText(const std::string& text);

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
