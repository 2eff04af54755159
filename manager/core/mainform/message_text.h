// The message helpers of the manager: a message id (with values after "  ;") in the active
// language, with or without the id in front, and MessageWithCode. Without a language layer (no
// charset set) the id stands for its text, so a message never throws.
#pragma once

#include <string>

// LocalizeMessage(text, bare): with bare set the message text alone, otherwise "id: text".
std::string MessageText(const std::string& text, bool bare);

// A text shorter than 7 bytes unchanged; otherwise its first 7 bytes (the id), a blank, and the
// id's bare text.
std::string MessageWithCode(const std::string& text);
