/*
 * Falls back to the unlocalized id text whenever the lookup of the message raises TException.
 */
#include "manager/core/options/message_text.h"

#include "framework/common/common_helpers.h"
#include "framework/types/t_exception.h"

std::string MessageText(const std::string& text, bool bare) {
  try {
    return LocalizeMessage(text, bare);
  } catch (const TException&) {
    return text;
  }
}
