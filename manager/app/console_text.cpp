/*
 * Carries text between the program and its terminal. ConsoleText converts output by what
 * ConsoleIsUtf8 finds in the environment, PromptOnTerminal writes such text to the terminal behind
 * a descriptor, and ReadInputLine reads one line, with the echo off on request.
 */
#include "manager/app/console_text.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "qvplatform/ascii.h"
#include "qvplatform/text_convert.h"
#include "vcl/application.h"

bool ConsoleIsUtf8(const std::map<std::string, std::string>& environment) {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    auto it = environment.find(name);
    // An empty variable counts as unset, but the first filled one decides alone: LC_ALL=C gives
    // false even with LANG=en_US.UTF-8.
    if (it == environment.end() || it->second.empty()) continue;
    std::string value;
    for (char c : platform::AsciiLower(it->second)) {
      // "en_US.UTF-8" becomes "en_us.utf8", so both spellings match.
      if (c != '-') value += c;
    }
    return value.find("utf8") != std::string::npos;
  }
  return false;
}

std::string ConsoleText(const std::string& text) {
  // Worked out once, at the first call; a later change of the environment has no effect.
  static const bool utf8 = ConsoleIsUtf8(vcl::ProcessEnvironment());
  return utf8 ? platform::ConvertText(text, platform::kCodePageAcp, platform::kCodePageUtf8) : text;
}

void PromptOnTerminal(int input, const std::string& prompt) {
  if (!isatty(input)) return;
  // The terminal's device, not a file: the platform's file-system seam has no part in it.
  char device[256] = {};
  if (ttyname_r(input, device, sizeof device) != 0) return;
  const int terminal = open(device, O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) return;
  const std::string shown = ConsoleText(prompt);
  // One write may take only part of the text, so the rest is sent from where it stopped.
  for (size_t done = 0; done < shown.size();) {
    const ssize_t written = write(terminal, shown.data() + done, shown.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    done += static_cast<size_t>(written);
  }
  close(terminal);
}

bool ReadInputLine(std::istream& in, std::string& line, bool hidden) {
  termios saved{};
  const bool quiet = hidden && isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
  if (quiet) {
    termios silent = saved;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
  }
  const bool read = static_cast<bool>(std::getline(in, line));
  if (quiet) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    PromptOnTerminal(STDIN_FILENO, "\n");
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // A last line without a line end still counts as read; an input that ends before any character
  // gives false.
  return read;
}
