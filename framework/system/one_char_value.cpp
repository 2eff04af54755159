/*
 * Maps one character to a stored text and back, with the zero character and the empty text
 * standing for each other.
 */
#include "framework/system/one_char_value.h"

#include "framework/bindings/gdm.h"

void SetOneCharValue(const std::string& key, char value) {
  GDM::SetString(key, value == '\0' ? std::string() : std::string(1, value));
}

char GetOneCharValue(const std::string& key) {
  const std::string text = GDM::GetString(key);
  return text.empty() ? '\0' : text.front();
}
