#include "tools/run_command/typed_login.h"

#include <string.h>

namespace {

// Overwrites a typed secret's bytes before the text is dropped.
void Wipe(std::string& text) {
  explicit_bzero(text.data(), text.size());
  text.clear();
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

void TypedLogin::Begin() {
  stage_ = Stage::kLoginName;
  // Room enough that typing never moves a secret, leaving a copy behind.
  login_name_.reserve(256);
  password_.reserve(256);
  ShowPrompt();
}

void TypedLogin::ShowPrompt() {
  if (stage_ == Stage::kLoginName) {
    show_("Login name: " + login_name_);
  } else {
    show_("Password: ");
  }
  prompt_shown_ = true;
}

void TypedLogin::MakeWayForOutput() {
  if (!asking() || !prompt_shown_) return;
  show_("\n");
  prompt_shown_ = false;
}

void TypedLogin::ShowPromptAgain() {
  if (asking() && !prompt_shown_) ShowPrompt();
}

std::optional<std::string> TypedLogin::OnTyped(std::string_view keys) {
  for (const char key : keys) {
    if (!asking()) return std::nullopt;
    const bool line_feed_of_return = after_return_ && key == '\n';
    after_return_ = key == '\r';
    if (line_feed_of_return) continue;
    if (key == '\r' || key == '\n') {
      if (std::optional<std::string> lines = EndLine()) return lines;
      continue;
    }
    if (key == keys_.end_of_input && key != 0) {
      End();
      return std::string();
    }
    std::string& line = stage_ == Stage::kLoginName ? login_name_ : password_;
    if ((key == keys_.erase || key == '\b') && key != 0) {
      EraseOne();
    } else if (key == keys_.word_erase && key != 0) {
      while (!line.empty() && line.back() == ' ') EraseOne();
      while (!line.empty() && line.back() != ' ') EraseOne();
    } else if (key == keys_.kill && key != 0) {
      while (!line.empty()) EraseOne();
    } else if (static_cast<unsigned char>(key) >= 0x20 && key != 0x7f) {
      // Other control keys (an arrow's escape) are not part of a name or a password.
      line += key;
      if (stage_ == Stage::kLoginName && prompt_shown_) show_(std::string(1, key));
    }
  }
  return std::nullopt;
}

void TypedLogin::EraseOne() {
  std::string& line = stage_ == Stage::kLoginName ? login_name_ : password_;
  if (line.empty()) return;
  while (line.size() > 1 && IsContinuationByte(line.back())) {
    line.back() = '\0';
    line.pop_back();
  }
  line.back() = '\0';
  line.pop_back();
  if (stage_ == Stage::kLoginName) EraseShown(1);
}

void TypedLogin::EraseShown(size_t characters) {
  if (!prompt_shown_) return;
  std::string erase;
  for (size_t i = 0; i < characters; ++i) erase += "\b \b";
  show_(erase);
}

std::optional<std::string> TypedLogin::EndLine() {
  if (prompt_shown_) show_("\n");
  prompt_shown_ = false;
  if (stage_ == Stage::kLoginName) {
    stage_ = Stage::kPassword;
    ShowPrompt();
    return std::nullopt;
  }
  // Built in place: no copy of the password is left unwiped.
  std::string lines;
  lines.reserve(login_name_.size() + password_.size() + 2);
  lines.append(login_name_).append(1, '\n').append(password_).append(1, '\n');
  stage_ = Stage::kDone;
  Wipe(login_name_);
  Wipe(password_);
  return lines;
}

void TypedLogin::End() {
  stage_ = Stage::kDone;
  Wipe(login_name_);
  Wipe(password_);
  if (prompt_shown_) show_("\n");
  prompt_shown_ = false;
}

void TypedLogin::Cancel() {
  if (asking()) End();
}

void TypedLogin::Interrupt() {
  if (!asking()) return;
  Wipe(stage_ == Stage::kLoginName ? login_name_ : password_);
  after_return_ = false;
  if (prompt_shown_) show_("\n");
  prompt_shown_ = false;
}
