/*
 * Passes messages through a replaceable, mutex-guarded localizer and returns them unchanged while
 * none is set.
 */
#include "vcl/messages.h"

#include <mutex>

namespace vcl {
namespace {
std::mutex g_mutex;
MessageLocalizer g_localizer;
}  // namespace

void SetMessageLocalizer(MessageLocalizer localizer) {
  std::lock_guard lock(g_mutex);
  g_localizer = std::move(localizer);
}

std::string LocalizeText(std::string_view message) {
  MessageLocalizer localizer;
  {
    // Copied under the lock but called outside it, so a localizer may itself call these functions
    // without deadlock.
    std::lock_guard lock(g_mutex);
    localizer = g_localizer;
  }
  return localizer ? localizer(message) : std::string(message);
}

// "Id" and "x" give "Id  ;x".
std::string MessageWithArgument(std::string_view id, std::string_view argument) {
  std::string text(id);
  text += "  ;";
  text += argument;
  return text;
}

}  // namespace vcl
