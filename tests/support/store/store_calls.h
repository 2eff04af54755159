// Short forms of the store's calls for tests: the text of a whole-value or named getter (or
// "(failed) " and the store's error text), a whole-value set, a count, and the text of a
// TException a body raises.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "store/gdm_installation.h"
#include "framework/types/t_exception.h"

namespace gdm_test {

inline std::string WholeText(uint32_t ordinal, const char* key) {
  ReturnedText text;
  ErrorText error;
  if (StoreEntry<gdm::GetTextFn>(ordinal)(key, &text.data, &text.length, error.text) != 0) {
    return "(failed) " + error.str();
  }
  return text.text();
}

inline void SetWholeText(uint32_t ordinal, const char* key, const std::string& text) {
  ErrorText error;
  ASSERT_EQ(StoreEntry<gdm::SetTextFn>(ordinal)(key, text.c_str(), 0, error.text), 0);
}

inline std::string NamedText(uint32_t ordinal, const char* key, const char* name) {
  ReturnedText text;
  ErrorText error;
  if (StoreEntry<gdm::GetNamedTextFn>(ordinal)(key, name, &text.data, &text.length, error.text) !=
      0) {
    return "(failed) " + error.str();
  }
  return text.text();
}

inline int32_t CountOf(uint32_t ordinal, const char* key) {
  int32_t count = -5;
  ErrorText error;
  EXPECT_EQ(StoreEntry<gdm::GetCountFn>(ordinal)(key, &count, error.text), 0);
  return count;
}

inline std::string ThrownText(const std::function<void()>& body) {
  try {
    body();
  } catch (const TException& e) {
    return e.GetMessage();
  }
  return "(nothing thrown)";
}

}  // namespace gdm_test
