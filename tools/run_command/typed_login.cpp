#include "tools/run_command/typed_login.h"

#include <string.h>

#include "manager/core/mainform/login_credentials.h"
#include "tools/run_command/character_columns.h"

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
  // Room for the most the manager takes: typing never moves a secret, leaving a copy behind.
  login_name_.reserve(kLargestCredentials);
  password_.reserve(kLargestCredentials);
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
    const KeySequences::Step step = sequences_.Take(key);
    if (step.dropped) Bell();
    if (!step.key) continue;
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
    TakeKey(key);
  }
  return std::nullopt;
}

void TypedLogin::KeyWaitExpired() {
  if (sequences_.KeyWaitExpired() && asking()) Bell();
}

size_t TypedLogin::LineLimit() const {
  return stage_ == Stage::kLoginName ? kLargestCredentials - 3
                                     : kLargestCredentials - 2 - login_name_.size();
}

void TypedLogin::TakeKey(char key) {
  std::string& line = Line();
  if ((key == keys_.erase || key == '\b') && key != 0) {
    EraseOne();
  } else if (key == keys_.word_erase && key != 0) {
    // The characters past the limit end the line: the word ends there.
    beyond_limit_ = 0;
    while (!line.empty() && line.back() == ' ') EraseOne();
    while (!line.empty() && line.back() != ' ') EraseOne();
  } else if (key == keys_.kill && key != 0) {
    beyond_limit_ = 0;
    while (!line.empty()) EraseOne();
  } else if (static_cast<unsigned char>(key) >= 0x20 && key != 0x7f) {
    // Other control keys are no part of a name or a password.
    if (beyond_limit_ > 0 || line.size() == LineLimit()) {
      if (!IsContinuationByte(key)) {
        ++beyond_limit_;
      } else if (beyond_limit_ == 0) {
        // A character the limit cuts goes past it whole.
        size_t start = line.size();
        while (start > 0 && IsContinuationByte(line[start - 1])) --start;
        if (start > 0) --start;
        explicit_bzero(line.data() + start, line.size() - start);
        line.resize(start);
        beyond_limit_ = 1;
      }
      return;
    }
    line += key;
    if (stage_ == Stage::kLoginName && prompt_shown_) show_(std::string(1, key));
  }
}

void TypedLogin::EraseOne() {
  if (beyond_limit_ > 0) {
    --beyond_limit_;
    return;
  }
  std::string& line = Line();
  if (line.empty()) return;
  size_t start = line.size() - 1;
  while (start > 0 && IsContinuationByte(line[start])) --start;
  const int columns = CharacterColumns(std::string_view(line).substr(start));
  explicit_bzero(line.data() + start, line.size() - start);
  line.resize(start);
  if (stage_ == Stage::kLoginName) EraseShown(columns);
}

void TypedLogin::EraseShown(int columns) {
  if (!prompt_shown_) return;
  std::string erase;
  for (int i = 0; i < columns; ++i) erase += "\b \b";
  show_(erase);
}

void TypedLogin::Bell() { show_("\a"); }

std::optional<std::string> TypedLogin::EndLine() {
  if (prompt_shown_) show_("\n");
  prompt_shown_ = false;
  if (beyond_limit_ > 0) {
    // Nothing of a line the manager would refuse goes to it: the line is asked again.
    beyond_limit_ = 0;
    Wipe(Line());
    show_(std::string(stage_ == Stage::kLoginName ? "The login name" : "The password") +
          " is too long: it may hold at most " + std::to_string(LineLimit()) +
          " bytes here (QVSdkManager takes " + std::to_string(kLargestCredentials) +
          " bytes for the login name and the password with their line ends). Type it again.\n");
    ShowPrompt();
    return std::nullopt;
  }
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
  beyond_limit_ = 0;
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
  Wipe(Line());
  beyond_limit_ = 0;
  sequences_ = KeySequences();
  after_return_ = false;
  if (prompt_shown_) show_("\n");
  prompt_shown_ = false;
}
