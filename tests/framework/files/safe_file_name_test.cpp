// The rule for file names chosen outside the installation, as a table of names.
#include "framework/files/safe_file_name.h"

#include <gtest/gtest.h>

namespace {

TEST(SafeFileNameTest, RefusesNamesThatLeaveTheFolder) {
  // The zero-byte name needs its length given, since read as a C string it would end at "a", which
  // is allowed. The literal after \x01 is split so that b is not taken as another hex digit.
  for (const std::string_view name : std::initializer_list<std::string_view>{
           "", "/etc/passwd", "\\Windows\\x", "C:x", "c:\\x", "..", "../x", "a/../../x", "a\\..\\x",
           ".", "a/./b", "a//b", "a/", std::string_view("a\0b", 3),
           "a\x01"
           "b",
           "a\nb", "a\x7F", "tab\tname"}) {
    EXPECT_FALSE(IsSafeRelativeName(name)) << name;
    EXPECT_FALSE(PathUnderFolder("/data/", name)) << name;
  }
}

TEST(SafeFileNameTest, KeepsPlainNamesUnderTheFolder) {
  for (const std::string_view name : {"a.xml", "sub\\b.txt", "sub/c", "..x", "x..", "中文.txt"}) {
    EXPECT_TRUE(IsSafeRelativeName(name)) << name;
  }
  // One slash joins folder and name whether or not the folder ends in one, and a backslash in the
  // name is left as it is.
  EXPECT_EQ(PathUnderFolder("/data/", "a.xml").value_or(""), "/data/a.xml");
  EXPECT_EQ(PathUnderFolder("/data", "sub\\b").value_or(""), "/data/sub\\b");
}

}  // namespace
