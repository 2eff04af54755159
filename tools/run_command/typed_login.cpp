#include "tools/run_command/typed_login.h"

#include <string.h>

#include <algorithm>
#include <vector>

#include "qvplatform/login_line_limit.h"

namespace {

using platform::kLargestCredentials;

// The most bytes one character takes in any character set the C library knows.
constexpr size_t kLongestCharacter = 16;

// Overwrites a typed secret's bytes before the text is dropped.
void Wipe(std::string& text) {
  explicit_bzero(text.data(), text.size());
  text.clear();
}

// Cuts the text to its first bytes, overwriting the rest.
void WipeFrom(std::string& text, size_t start) {
  explicit_bzero(text.data() + start, text.size() - start);
  text.resize(start);
}

bool IsControl(char key) { return static_cast<unsigned char>(key) < 0x20 || key == 0x7f; }

}  // namespace

TypedLogin::TypedLogin(LineKeys keys, TerminalEncoding encoding,
                       std::function<void(const std::string&)> show)
    : keys_(keys), encoding_(std::move(encoding)), show_(std::move(show)) {}

std::optional<LoginOutcome> TypedLogin::Begin() {
  if (!encoding_.editable()) {
    stage_ = Stage::kDone;
    return LoginOutcome{LoginOutcome::Kind::kRefused, encoding_.refusal()};
  }
  stage_ = Stage::kLoginName;
  // Room for the most the manager takes: typing never moves a secret, leaving a copy behind.
  login_name_.reserve(kLargestCredentials);
  password_.reserve(kLargestCredentials);
  partial_.reserve(kLongestCharacter);
  ShowPrompt();
  return std::nullopt;
}

void TypedLogin::ShowPrompt() {
  if (stage_ == Stage::kLoginName) {
    show_("Login name: " + login_name_);
  } else {
    show_("Password: ");
  }
  prompt_shown_ = true;
}

void TypedLogin::OutputCame(Clock::time_point now) {
  last_output_ = now;
  if (!asking() || !prompt_shown_) return;
  show_("\n");
  prompt_shown_ = false;
}

std::optional<LoginOutcome> TypedLogin::Schedule(bool terminal_held, Clock::time_point now) {
  if (!terminal_held) return std::nullopt;
  if (!begun()) return Begin();
  if (const std::optional<Clock::time_point> deadline = key_deadline(); deadline && now >= *deadline) {
    if (sequences_.KeyWaitExpired() && asking()) Bell();
  }
  if (asking() && !prompt_shown_ && now - last_output_ >= kQuietBeforePrompt) ShowPrompt();
  return std::nullopt;
}

std::optional<TypedLogin::Clock::time_point> TypedLogin::wake_time() const {
  std::optional<Clock::time_point> wake = key_deadline();
  if (asking() && !prompt_shown_) {
    const Clock::time_point again = last_output_ + kQuietBeforePrompt;
    wake = wake ? std::min(*wake, again) : again;
  }
  return wake;
}

std::optional<LoginOutcome> TypedLogin::OnTyped(std::string_view keys, Clock::time_point now) {
  std::optional<LoginOutcome> outcome;
  for (const char key : keys) {
    if (!asking()) break;
    const KeySequences::Step step = sequences_.Take(key);
    if (step.dropped) Bell();
    if (step.alt) {
      // The rest of the character typed with Alt follows as text: it is dropped once whole.
      DropPartial();
      alt_character_ = true;
      partial_ += key;
      GatherCharacters();
      continue;
    }
    if (!step.key) {
      // A sequence begins: a character cut short by it is no character.
      DropPartial();
      continue;
    }
    const bool line_feed_of_return = after_return_ && key == '\n';
    after_return_ = key == '\r';
    if (line_feed_of_return) continue;
    if (key == '\r' || key == '\n') {
      DropPartial();
      outcome = EndLine();
      if (outcome) break;
      continue;
    }
    if (key == keys_.end_of_input && key != 0) {
      const bool at_password = stage_ == Stage::kPassword;
      End();
      outcome = LoginOutcome{
          at_password ? LoginOutcome::Kind::kGivenUpAtPassword : LoginOutcome::Kind::kGivenUpAtName,
          std::string()};
      break;
    }
    TakeKey(key);
  }
  if (sequences_.pending()) key_pending_since_ = now;
  return outcome;
}

std::optional<TypedLogin::Clock::time_point> TypedLogin::key_deadline() const {
  if (!asking() || !sequences_.pending()) return std::nullopt;
  return key_pending_since_ + kKeySequenceWait;
}

size_t TypedLogin::LineLimit() const {
  return stage_ == Stage::kLoginName ? kLargestCredentials - 3
                                     : kLargestCredentials - 2 - login_name_.size();
}

void TypedLogin::TakeKey(char key) {
  if (!IsControl(key)) {
    partial_ += key;
    GatherCharacters();
    return;
  }
  // A control key cuts a character short: what came of it is no character.
  DropPartial();
  std::string& line = Line();
  if ((key == keys_.erase || key == '\b') && key != 0) {
    if (beyond_limit_ > 0) {
      --beyond_limit_;
    } else if (!line.empty()) {
      EraseFrom(CharacterStarts().back());
    }
  } else if (key == keys_.word_erase && key != 0) {
    // The characters past the limit end the line: the word ends there. A blank is one byte in
    // every character set the prompt edits, never a byte of another character.
    beyond_limit_ = 0;
    const std::vector<size_t> starts = CharacterStarts();
    size_t word = starts.size();
    while (word > 0 && line[starts[word - 1]] == ' ') --word;
    while (word > 0 && line[starts[word - 1]] != ' ') --word;
    if (word < starts.size()) EraseFrom(starts[word]);
  } else if (key == keys_.kill && key != 0) {
    beyond_limit_ = 0;
    EraseFrom(0);
  }
  // Other control keys are no part of a name or a password.
}

void TypedLogin::GatherCharacters() {
  while (!partial_.empty()) {
    const size_t length = encoding_.CharacterLength(partial_);
    if (length == 0) {
      // Not whole yet: its next byte may come with the next read.
      if (partial_.size() >= kLongestCharacter) DropPartial();
      return;
    }
    if (alt_character_) {
      alt_character_ = false;
    } else {
      TakeCharacter(std::string_view(partial_).substr(0, length));
    }
    // What follows a byte that began no character is looked at again.
    explicit_bzero(partial_.data(), length);
    partial_.erase(0, length);
  }
}

void TypedLogin::TakeCharacter(std::string_view character) {
  std::string& line = Line();
  if (beyond_limit_ > 0 || line.size() + character.size() > LineLimit()) {
    // A character the limit cuts goes past it whole.
    ++beyond_limit_;
    return;
  }
  line.append(character);
  if (stage_ == Stage::kLoginName && prompt_shown_) show_(std::string(character));
}

void TypedLogin::DropPartial() {
  Wipe(partial_);
  alt_character_ = false;
}

std::vector<size_t> TypedLogin::CharacterStarts() {
  // A GBK character's second byte may look like a first one: the line is walked from its start.
  const std::string_view line = Line();
  std::vector<size_t> starts;
  for (size_t at = 0; at < line.size();) {
    starts.push_back(at);
    const size_t length = encoding_.CharacterLength(line.substr(at));
    at += length == 0 ? line.size() - at : length;
  }
  return starts;
}

void TypedLogin::EraseFrom(size_t start) {
  std::string& line = Line();
  if (start >= line.size()) return;
  if (stage_ == Stage::kLoginName) {
    int columns = 0;
    for (size_t at = start; at < line.size();) {
      const std::string_view rest = std::string_view(line).substr(at);
      const size_t length = encoding_.CharacterLength(rest);
      columns += encoding_.Columns(rest.substr(0, length == 0 ? rest.size() : length));
      at += length == 0 ? rest.size() : length;
    }
    EraseShown(columns);
  }
  WipeFrom(line, start);
}

void TypedLogin::EraseShown(int columns) {
  if (!prompt_shown_) return;
  std::string erase;
  for (int i = 0; i < columns; ++i) erase += "\b \b";
  show_(erase);
}

void TypedLogin::Bell() { show_("\a"); }

std::optional<LoginOutcome> TypedLogin::EndLine() {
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
    // No login without a name (blanks are none): it is asked again, as a terminal's login asks.
    if (login_name_.find_first_not_of(' ') == std::string::npos) {
      Wipe(login_name_);
    } else {
      stage_ = Stage::kPassword;
    }
    ShowPrompt();
    return std::nullopt;
  }
  if (password_.empty()) {
    // Nor without a password: the bank would refuse it, after a round to it.
    ShowPrompt();
    return std::nullopt;
  }
  // Built in place: no copy of the password is left unwiped.
  LoginOutcome outcome;
  std::string& lines = outcome.text;
  lines.reserve(login_name_.size() + password_.size() + 2);
  lines.append(login_name_).append(1, '\n').append(password_).append(1, '\n');
  stage_ = Stage::kDone;
  Wipe(login_name_);
  Wipe(password_);
  return outcome;
}

void TypedLogin::End() {
  stage_ = Stage::kDone;
  beyond_limit_ = 0;
  DropPartial();
  Wipe(login_name_);
  Wipe(password_);
  if (prompt_shown_) show_("\n");
  prompt_shown_ = false;
}

void TypedLogin::Cancel() {
  if (asking()) End();
}

void TypedLogin::Interrupt(bool end_line) {
  if (!asking()) return;
  Wipe(Line());
  DropPartial();
  beyond_limit_ = 0;
  sequences_ = KeySequences();
  after_return_ = false;
  if (prompt_shown_ && end_line) show_("\n");
  prompt_shown_ = false;
}
