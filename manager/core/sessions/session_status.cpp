/*
 * Builds a session's status text by putting the step mark straight after the message text, with no
 * separator.
 */
#include "manager/core/sessions/session_status.h"

#include "manager/core/options/message_text.h"

std::string StatusText(const char* id, const std::string& step) {
  return MessageText(id, true) + step;
}
