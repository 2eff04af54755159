// The credentials of the command line's login (--login), read on a thread of their own so that
// the program's loop (the window's, or the console's with its messages, timers and stop signals)
// runs on while the operator has not typed them yet: the first two lines of an input descriptor
// (standard input: the terminal, where each line is asked for and the password is not echoed, or
// the run command's pipe), or of a file only the user can read. An input that ends before its
// first byte gives the login up. The loop takes the outcome once
// it is there and runs the login itself.
//
// The input is polled with a short time-out, so that Stop ends the reading at any time and no
// read is left blocked at the program's end; the descriptor is neither owned nor closed. The
// input's bytes are wiped once the lines are parsed, and credentials that nobody took are wiped
// when the reader ends.
//
// Threads: the reader's own; Take and Stop from the owner's thread; guarded.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "manager/core/mainform/login_credentials.h"

// Where the credentials come from: the file when one is named, else the input descriptor.
struct CredentialsSource {
  std::string file;
  int input = 0;
};

// The credentials read, or why there are none. A password left in it is wiped when it goes.
struct CredentialsOutcome {
  CredentialsOutcome() = default;
  ~CredentialsOutcome();
  CredentialsOutcome(CredentialsOutcome&&) = default;
  CredentialsOutcome& operator=(CredentialsOutcome&&) = default;

  std::optional<LoginCredentials> credentials;
  std::string refusal;  // empty with credentials, and when given up
  // The input ended before its first byte (the run command's prompt given up with Ctrl-D, an
  // empty input): no login was given, which is no error.
  bool given_up = false;
};

// What the program says when the login was given up.
inline constexpr char kLoginGivenUp[] =
    "no login: standard input ended without a login name and a password (the login was given "
    "up)";

class CredentialsReader {
 public:
  // Starts reading at once. on_ready (may be empty) runs on the reader's thread once the outcome
  // is there, to wake the loop that takes it; it is not called after Stop returned.
  CredentialsReader(CredentialsSource source, std::function<void()> on_ready);
  ~CredentialsReader();
  CredentialsReader(const CredentialsReader&) = delete;
  CredentialsReader& operator=(const CredentialsReader&) = delete;

  // The outcome once the reading is done, once; nullopt while it goes on and after it was taken.
  // Never blocks.
  std::optional<CredentialsOutcome> Take();

  // Ends the reading without waiting for the input and joins the thread (within the poll's
  // time-out); an outcome not taken yet is dropped.
  void Stop();

 private:
  void Run();
  // The two lines of the input; nullopt when stopped before they came.
  std::optional<CredentialsOutcome> ReadInput();
  CredentialsOutcome ReadFile() const;

  const CredentialsSource source_;
  const std::function<void()> on_ready_;
  std::atomic<bool> stop_{false};
  std::mutex lock_;
  std::optional<CredentialsOutcome> outcome_;  // guarded by lock_
  std::thread thread_;                         // last: starts once the rest is made
};

// The outcome of a reader, if there is one and its outcome is there; the reader is then ended
// and cleared.
std::optional<CredentialsOutcome> TakeCredentials(std::optional<CredentialsReader>& reader);
