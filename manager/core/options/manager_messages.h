// The manager's message texts: a message id with its text (the form the manager puts into its
// exception texts and error packets) and the text of the calling thread's last system error.
// Both read the active language through the framework's language layer; any thread.
#pragma once

#include <string>

#include "framework/types/qv_string.h"

namespace manager {

// A text shorter than 7 bytes comes back unchanged; otherwise its first 7 bytes (the id), one
// blank and the id's text in the active language ("SDKM035 The client address is not allowed").
QVString MessageWithCode(const QVString& text);

// The caller text, the full-width colon "：" and the system's text for the calling thread's last
// error code (errno).
QVString GetLastErrorText(const QVString& caller);

}  // namespace manager
