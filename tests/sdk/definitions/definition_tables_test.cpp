// The guarded look-up tables of listed definition files.
#include "sdk/definitions/definition_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/types/t_exception.h"

namespace {

TEST(DefinitionTableTest, LookUpsAddNothingAndNamesCompareExactly) {
  DefinitionTable table;
  QVProperty lines;
  lines.FromString("DCPAYREQ=abc=\nDCQRYACC=def=", "\n");
  table.Assign(lines);
  EXPECT_EQ(table.Get("DCPAYREQ"), "abc=");
  EXPECT_EQ(table.Get("dcpayreq"), "");
  EXPECT_FALSE(table.Contains("dcpayreq"));
  EXPECT_EQ(table.Size(), 2u);
  table.Set("NEW", "x");
  EXPECT_EQ(table.Snapshot().GetValue("NEW"), "x");
  table.Clear();
  EXPECT_EQ(table.Size(), 0u);
}

TEST(DefinitionTableTest, SetAndSaveHandsTheWholeTableToTheSaver) {
  DefinitionTable table;
  table.Set("A", "1");
  std::string saved;
  EXPECT_TRUE(table.SetAndSave("B", "2", [&](const QVProperty& copy) {
    saved = copy.ToString("\n", false, true);
    return true;
  }));
  EXPECT_EQ(saved, "A=1\nB=2");

  // A failed or raising save keeps the entry in memory.
  EXPECT_FALSE(table.SetAndSave("C", "3", [](const QVProperty&) { return false; }));
  EXPECT_THROW(table.SetAndSave("D", "4", [](const QVProperty&) -> bool {
    throw TException("Save FILESSIGN.TXT failed");
  }), TException);
  EXPECT_EQ(table.Get("C"), "3");
  EXPECT_EQ(table.Get("D"), "4");
  // The table is usable after a raising saver (its locks were released).
  table.Set("E", "5");
  EXPECT_EQ(table.Size(), 5u);
}

}  // namespace
