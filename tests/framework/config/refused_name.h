// The writers of the INI family refuse a name their text cannot carry: a TException whose message
// quotes the name.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "framework/types/t_exception.h"

template <class Write>
void ExpectNameRefused(Write write, const std::string& name) {
  try {
    write();
    ADD_FAILURE() << "written without complaint: \"" << name << "\"";
  } catch (const TException& e) {
    EXPECT_NE(e.GetMessage().find("\"" + name + "\""), std::string::npos) << e.GetMessage();
  }
}

// One entry {section: {key: value}} of a single-record format and the name its writer refuses.
struct RefusedEntry {
  std::string section;
  std::string key;
  std::string value;
  std::string refused;
};
