// The installer's message boxes, through the platform's user-interface seam (any thread).
#pragma once

#include <cstdint>
#include <string>

#include "qvplatform/user_interface.h"

// A box with the empty caption; the button that closed it.
platform::MessageBoxButton ShowSetupBox(
    const std::string& text, platform::MessageBoxIcon icon,
    platform::MessageBoxButtons buttons = platform::MessageBoxButtons::kOk,
    uint32_t defaultButton = 0);

// The question after a failed write or copy: Abort, Retry (the default) or Ignore, with the
// information icon.
platform::MessageBoxButton AskAbortRetryIgnore(const std::string& text);
