#include "tools/run_command/typed_login.h"

#include <string.h>
#include <unistd.h>

#include <cerrno>

#include "tools/run_command/write_all.h"

namespace {

// Overwrites a typed password's bytes before the text is dropped.
void Wipe(std::string& text) {
  explicit_bzero(text.data(), text.size());
  text.clear();
}

}  // namespace

void TypedLogin::Begin() {
  stage_ = Stage::kLoginName;
  ShowPrompt();
}

void TypedLogin::ShowPrompt() {
  Write(stage_ == Stage::kLoginName ? "Login name: " : "Password: ");
  prompt_shown_ = true;
}

void TypedLogin::MakeWayForOutput() {
  if (!asking() || !prompt_shown_) return;
  Write("\n");
  prompt_shown_ = false;
}

void TypedLogin::ShowPromptAgain() {
  if (asking() && !prompt_shown_) ShowPrompt();
}

std::optional<std::string> TypedLogin::OnReadable() {
  if (!asking()) return std::nullopt;
  char buffer[512];
  ssize_t got;
  do {
    got = read(input_, buffer, sizeof buffer);
  } while (got < 0 && errno == EINTR);
  if (got < 0 && errno == EAGAIN) return std::nullopt;
  if (got <= 0) return Finish();  // the input ended (Ctrl-D) or the terminal went
  for (ssize_t i = 0; i < got; ++i) {
    const char c = buffer[i];
    if (c == '\r') continue;
    typed_ += c;
    if (c != '\n') continue;
    if (stage_ == Stage::kLoginName) {
      stage_ = Stage::kPassword;
      SetEcho(false);
      ShowPrompt();
    } else {
      return Finish();
    }
  }
  return std::nullopt;
}

std::optional<std::string> TypedLogin::Finish() {
  // The line's end was not echoed: the hidden password's, or an input that ended.
  const bool line_open = prompt_shown_;
  stage_ = Stage::kDone;
  prompt_shown_ = false;
  DiscardTyped();
  SetEcho(true);
  if (line_open) Write("\n");
  std::string lines = typed_;
  Wipe(typed_);
  return lines;
}

void TypedLogin::Cancel() {
  if (!asking()) return;
  stage_ = Stage::kDone;
  DiscardTyped();
  SetEcho(true);
  Wipe(typed_);
  if (prompt_shown_) Write("\n");
  prompt_shown_ = false;
}

void TypedLogin::Write(const std::string& text) const { show_(text); }

void TypedLogin::DiscardTyped() const {
  // What the terminal holds unread (a password typed without Enter, or typed after it) would
  // otherwise go to the shell once the run ends: shown at its prompt, or run as a command.
  // Before the echo comes back, so that none of it is ever shown.
  if (isatty(input_)) tcflush(input_, TCIFLUSH);
}

void TypedLogin::SetEcho(bool on) {
  if (!on) {
    termios current{};
    if (!isatty(input_) || tcgetattr(input_, &current) != 0) return;
    saved_ = current;
    current.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(input_, TCSANOW, &current);
  } else if (saved_) {
    tcsetattr(input_, TCSANOW, &*saved_);
    saved_.reset();
  }
}
