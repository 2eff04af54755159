#include "manager/app/console_text.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "qvplatform/ascii.h"
#include "qvplatform/text_convert.h"
#include "vcl/application.h"

bool ConsoleIsUtf8(const std::map<std::string, std::string>& environment) {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    auto it = environment.find(name);
    if (it == environment.end() || it->second.empty()) continue;
    std::string value;
    for (char c : platform::AsciiLower(it->second)) {
      if (c != '-') value += c;
    }
    return value.find("utf8") != std::string::npos;
  }
  return false;
}

std::string ConsoleText(const std::string& text) {
  static const bool utf8 = ConsoleIsUtf8(vcl::ProcessEnvironment());
  return utf8 ? platform::ConvertText(text, platform::kCodePageAcp, platform::kCodePageUtf8) : text;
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
    std::fputc('\n', stderr);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return read;
}
