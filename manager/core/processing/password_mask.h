// Keeps the passwords of a request packet out of the logs: the content of every element LGNPWD,
// NEWPWD and ICCPWD (names in any letter case, attributes allowed) becomes "******"; an empty
// element stays empty; an element that is never closed is masked to the end of the text. The rest
// of the text is kept byte for byte. Stateless; any thread.
#pragma once

#include <string>

namespace manager {

std::string MaskPasswordFields(const std::string& text);

}  // namespace manager
