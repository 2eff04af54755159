// The credentials of the next login that the operator gave the program without a window (from
// standard input or a file readable only by the user, never from the command line). The login
// dialog takes them once, for one login; the password is wiped from memory when it is taken or
// replaced.
//
// Threads: set on the main thread, taken on a session thread; guarded.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "qvplatform/login_line_limit.h"

// The most the credentials' two lines (or their file) may hold, line ends included.
using platform::kLargestCredentials;

struct LoginCredentials {
  std::string login_name;
  std::string password;
};

void SetPendingLoginCredentials(LoginCredentials credentials);
std::optional<LoginCredentials> TakePendingLoginCredentials();

// Gives the credentials to the next login through the login dialog seam: a headless process
// answers the base module's online login dialog with them, once. Where a user interface's dialogs
// are installed they are kept pending instead (the dialog takes them with
// TakePendingLoginCredentials).
void HandLoginCredentials(LoginCredentials credentials);

// Reads "login name" and "password" as the first two lines of a text (CR LF or LF); nullopt when
// either is missing.
std::optional<LoginCredentials> ParseLoginCredentials(const std::string& text);

// Overwrites the text's bytes before it is freed.
void WipeText(std::string& text);
