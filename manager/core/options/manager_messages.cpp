#include "manager/core/options/manager_messages.h"

#include <cerrno>
#include <cstring>

#include "framework/system/manager_helpers.h"
#include "framework/types/t_exception.h"
#include "qvplatform/literal_text.h"

namespace manager {

QVString MessageWithCode(const QVString& text) {
  if (text.size() < 7) return text;
  const std::string id = text.substr(0, 7);
  try {
    return ::MessageWithCode(id);
  } catch (const TException&) {
    // No language is set yet (the resource databases are not open): the id alone still names it.
    return id + " ";
  }
}

QVString GetLastErrorText(const QVString& caller) {
  const int error = errno;
  char buffer[256];
  // The GNU strerror_r returns its text, which may or may not be the buffer.
  const char* text = strerror_r(error, buffer, sizeof buffer);
  return caller + platform::Cp936(u8"：") + (text != nullptr ? text : "");
}

}  // namespace manager
