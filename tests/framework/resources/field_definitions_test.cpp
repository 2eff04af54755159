/*
 * Checks the queries that read request, interface and field definitions and transform parameters
 * from the field database. SetUp puts a few rows for REQ1, ITF1 and F1 into a restored
 * installation and then opens the databases. The tests compare row counts, return codes and the
 * treatment of NULL, which differ between the vector queries and the transform parameters.
 */
#include "framework/resources/field_definitions.h"

#include <gtest/gtest.h>

#include "support/resource_installation.h"

namespace {

using resource_test::Installation;

class FieldDefinitionsTest : public ::testing::Test {
 protected:
  // Restoring both here and in TearDown keeps the inserted rows out of other tests and clears
  // whatever an earlier one left behind.
  void SetUp() override {
    install.Restore();
    install.Execute(kResourceFld,
                    "insert into sfreqdef values ('REQ1', 'Query', 'AccMgr', 'Y', 'd', 'N', 'N', "
                    "'N', 'N', 'Y', 'N', '')");
    install.Execute(kResourceFld, "insert into sfreqitf values ('REQ1', 'ITF1', 'N', 'Y', 'I')");
    install.Execute(kResourceFld, "insert into sfreqitf values ('REQ1', 'ITF2', 'Y', 'N', 'O')");
    install.Execute(kResourceFld,
                    "insert into sfitffld values ('ITF1', 'F1', 'ACCNBR', 'acc', 'N', 1)");
    install.Execute(kResourceFld,
                    "insert into sfitffld values ('ITF1', 'F2', 'CCYNBR', 'ccy', 'Y', 2)");
    install.Execute(kResourceFld,
                    "insert into sfflddef values ('F1', 'acc', 'C', 35, 2, null, 'account')");
    install.Execute(kResourceFld,
                    "insert into sftransformparas values ('ITF1', 'ACCNBR', 35, 1, null, '', "
                    "'1', 'a', '', '', '', '')");
    install.Execute(kResourceFld,
                    "insert into sftransformparas values ('ITF1', 'CCYNBR', 2, 2, '10', '', "
                    "'2', '', '', '', '', '')");
    InitResourceDatabases();  // only the transform parameters set up on their own
  }
  void TearDown() override { install.Restore(); }

  Installation& install = Installation::Get();
};

TEST_F(FieldDefinitionsTest, RequestDefinitionAndItsInterfaces) {
  QVPropertyVector table;
  EXPECT_EQ(GetRequestDefinition("REQ1", table), 0);
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].size(), 12u);
  EXPECT_EQ(table[0].GetValue("clsnam"), "AccMgr");
  // No match is not an error: the call returns 0 and the row from the first query stays in the
  // table. An empty id is refused with 1.
  EXPECT_EQ(GetRequestDefinition("NONE", table), 0);
  EXPECT_EQ(table.size(), 1u);
  EXPECT_EQ(GetRequestDefinition("", table), 1);

  struct Case {
    const char* interfaceId;
    const char* direction;
    size_t rows;
  };
  // An empty interface id or direction means no filter on that column. ITF1 is stored with
  // direction "I", so asking for it with "O" gives no row.
  for (const Case& c : {Case{"", "", 2}, Case{"ITF1", "", 1}, Case{"", "O", 1},
                        Case{"ITF1", "O", 0}, Case{"ITF2", "O", 1}}) {
    QVPropertyVector interfaces;
    EXPECT_EQ(GetRequestInterfaces("REQ1", c.interfaceId, c.direction, interfaces), 0);
    EXPECT_EQ(interfaces.size(), c.rows) << c.interfaceId << "/" << c.direction;
  }
}

TEST_F(FieldDefinitionsTest, FieldsAppendAndNullsAreLeftOut) {
  QVPropertyVector table;
  EXPECT_EQ(GetInterfaceFields("ITF1", "", table), 0);
  EXPECT_EQ(GetInterfaceFields("ITF1", "CCYNBR", table), 0);
  // Both calls append to the same vector: two fields of ITF1, then CCYNBR once more, makes 3.
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0].GetValue("filnam"), "ACCNBR");
  EXPECT_EQ(table[2].GetValue("fldseq"), "2");

  QVPropertyVector field;
  EXPECT_EQ(GetFieldDefinition("F1", field), 0);
  ASSERT_EQ(field.size(), 1u);
  // Seven values were inserted and the NULL decnum gets no key, which leaves 6.
  EXPECT_EQ(field[0].size(), 6u);
  EXPECT_EQ(field[0].count("decnum"), 0u);
  EXPECT_EQ(field[0].GetValue("maxlen"), "35");
}

TEST_F(FieldDefinitionsTest, TransformParametersBySection) {
  QVIni params;
  // Success is 1 here, whereas the other queries in these tests return 0 for it.
  EXPECT_EQ(LoadTransformParams("ITF1", "", params), 1);
  ASSERT_EQ(params.size(), 2u);
  QVProperty record;
  ASSERT_TRUE(params.GetSection("ACCNBR", record));
  EXPECT_EQ(record.size(), 11u);
  EXPECT_EQ(record.count("defval"), 1u);  // NULL kept as an empty value
  EXPECT_EQ(record.GetValue("defval"), "");
  EXPECT_EQ(params.GetProperty("CCYNBR", "defval"), "10");
  EXPECT_EQ(LoadTransformParams("ITF1", "CCYNBR", params), 1);
  // Each load replaces the sections instead of adding to them: two become one, and an empty
  // interface id leaves none while still returning 1.
  EXPECT_EQ(params.size(), 1u);
  EXPECT_EQ(LoadTransformParams("", "", params), 1);
  EXPECT_TRUE(params.empty());
}

TEST_F(FieldDefinitionsTest, NoConnectionBeforeTheSetUp) {
  ResetResourceDatabases();
  QVPropertyVector table;
  // Without an open database the query returns 2 and adds no rows.
  EXPECT_EQ(GetFieldDefinition("F1", table), 2);
  EXPECT_TRUE(table.empty());
}

}  // namespace
