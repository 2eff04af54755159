/*
 * Writes prompts to the terminal behind an input descriptor and switches that terminal's echo off
 * for an object's lifetime. The destructor uses the prompt function to show the unseen line end.
 */
#include "manager/app/terminal_input.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "qvplatform/console_text.h"

void PromptOnTerminal(int input, const std::string& prompt) {
  if (!isatty(input)) return;
  // The terminal's device, not a file: the platform's file-system seam has no part in it.
  char device[256] = {};
  if (ttyname_r(input, device, sizeof device) != 0) return;
  // O_NOCTTY keeps the open from making this device the process's controlling terminal.
  const int terminal = open(device, O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) return;
  const std::string shown = platform::ConsoleText(prompt);
  // write may take only part of the text or be interrupted, so the loop continues from the bytes
  // done.
  for (size_t done = 0; done < shown.size();) {
    const ssize_t written = write(terminal, shown.data() + done, shown.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    done += static_cast<size_t>(written);
  }
  close(terminal);
}

HiddenTerminalInput::HiddenTerminalInput(int input) : input_(input) {
  if (!isatty(input_) || tcgetattr(input_, &saved_) != 0) return;
  termios silent = saved_;
  silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  // Only a successful switch sets hidden_; otherwise the destructor neither restores settings nor
  // prints.
  hidden_ = tcsetattr(input_, TCSAFLUSH, &silent) == 0;
}

HiddenTerminalInput::~HiddenTerminalInput() {
  if (!hidden_) return;
  tcsetattr(input_, TCSAFLUSH, &saved_);
  PromptOnTerminal(input_, "\n");
}
