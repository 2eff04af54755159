// A message id (with values after "  ;") in the active language, with or without the id in
// front. Without a language layer (no charset set) the id stands for its text, so a message never
// throws.
#pragma once

#include <string>

#include "manager/core/options/manager_messages.h"

// LocalizeMessage(text, bare): with bare set the message text alone, otherwise "id: text".
std::string MessageText(const std::string& text, bool bare);

// The manager's MessageWithCode: the id, a blank and the id's text.
using manager::MessageWithCode;
