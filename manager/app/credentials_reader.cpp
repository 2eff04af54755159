#include "manager/app/credentials_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "manager/app/terminal_input.h"
#include "qvplatform/file_system.h"

namespace {

// How long one wait for input lasts: the longest a Stop waits for the reader's thread.
constexpr int kPollMs = 50;

constexpr char kInputRefusal[] =
    "the login name and the password are the first two lines of standard input";

std::string InputUnreadable(int error) {
  return std::string("standard input cannot be read: ") + std::strerror(error);
}

}  // namespace

CredentialsOutcome::~CredentialsOutcome() {
  if (credentials) WipeText(credentials->password);
}

CredentialsReader::CredentialsReader(CredentialsSource source, std::function<void()> on_ready)
    : source_(std::move(source)),
      on_ready_(std::move(on_ready)),
      thread_(&CredentialsReader::Run, this) {}

CredentialsReader::~CredentialsReader() { Stop(); }

std::optional<CredentialsOutcome> CredentialsReader::Take() {
  std::lock_guard<std::mutex> guard(lock_);
  std::optional<CredentialsOutcome> taken = std::move(outcome_);
  outcome_.reset();
  return taken;
}

void CredentialsReader::Stop() {
  stop_.store(true);
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> guard(lock_);
  outcome_.reset();
}

void CredentialsReader::Run() {
  std::optional<CredentialsOutcome> outcome;
  if (source_.file.empty()) {
    outcome = ReadInput();
  } else {
    outcome = ReadFile();
  }
  if (!outcome) return;
  {
    std::lock_guard<std::mutex> guard(lock_);
    outcome_ = std::move(outcome);
  }
  if (on_ready_) on_ready_();
}

std::optional<CredentialsOutcome> CredentialsReader::ReadInput() {
  const int input = source_.input;
  // The input's bytes in one buffer made at its full size: a growing string would leave copies
  // of the password behind in the memory it freed.
  std::string text(kLargestCredentials, '\0');
  size_t used = 0;
  int lines = 0;
  std::string failure;    // why the input could not be read whole
  bool given_up = false;  // it ended with nothing
  std::optional<HiddenTerminalInput> hidden;
  PromptOnTerminal(input, "Login name: ");
  while (lines < 2) {
    if (stop_.load()) {
      WipeText(text);
      return std::nullopt;
    }
    pollfd ready{input, POLLIN, 0};
    const int polled = poll(&ready, 1, kPollMs);
    if (polled < 0 && errno != EINTR) {
      failure = InputUnreadable(errno);
      break;
    }
    if (polled <= 0) continue;
    if ((ready.revents & POLLNVAL) != 0) {
      failure = std::string("standard input is closed; ") + kInputRefusal;
      break;
    }
    if (used == text.size()) {
      failure = "the first two lines of standard input hold more than " +
                std::to_string(kLargestCredentials) + " bytes";
      break;
    }
    // A terminal in its canonical mode gives a whole line, a pipe what was written: neither
    // blocks once poll said there is input.
    const ssize_t got = read(input, text.data() + used, text.size() - used);
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      failure = InputUnreadable(errno);
      break;
    }
    if (got == 0) {  // the end of the input
      given_up = used == 0;
      break;
    }
    for (size_t i = used; i < used + static_cast<size_t>(got); ++i) {
      if (text[i] == '\n') ++lines;
    }
    used += static_cast<size_t>(got);
    if (lines == 1 && !hidden) {
      // The echo goes off before the prompt shows: what is typed once it is seen stays unseen.
      hidden.emplace(input);
      PromptOnTerminal(input, "Password: ");
    }
  }
  hidden.reset();
  CredentialsOutcome outcome;
  // Lines cut short by a failure are no credentials, even where they would parse.
  if (failure.empty()) {
    text.resize(used);  // shrinks in place
    outcome.credentials = ParseLoginCredentials(text);
  }
  WipeText(text);
  if (given_up) {
    outcome.given_up = true;
  } else if (!outcome.credentials) {
    outcome.refusal = failure.empty() ? kInputRefusal : failure;
  }
  return outcome;
}

CredentialsOutcome CredentialsReader::ReadFile() const {
  CredentialsOutcome outcome;
  platform::PrivateFileRule rule;
  rule.refused_mode_bits = 077;
  rule.max_size = kLargestCredentials;
  platform::PrivateFile file;
  const platform::FsStatus status =
      platform::DefaultFileSystem().ReadPrivateFile(source_.file, rule, &file);
  if (!status.ok()) {
    outcome.refusal = "credentials refused: " + status.error();
    return outcome;
  }
  outcome.credentials = ParseLoginCredentials(file.contents);
  WipeText(file.contents);
  if (!outcome.credentials) {
    outcome.refusal = "the login name and the password are the first two lines of " + source_.file;
  }
  return outcome;
}

std::optional<CredentialsOutcome> TakeCredentials(std::optional<CredentialsReader>& reader) {
  std::optional<CredentialsOutcome> outcome = reader ? reader->Take() : std::nullopt;
  if (outcome) reader.reset();
  return outcome;
}
