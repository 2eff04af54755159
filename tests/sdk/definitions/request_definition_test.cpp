// Building the interface definitions of a request definition from its interface records and the
// groups of their containers.
#include "sdk/definitions/request_definition.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gives nested braces a type to convert to. In Group({{{"T", "1"}}}) the outer braces are the
// group, the next ones an item and the innermost a key with its value.
DefinitionItemList Group(std::initializer_list<DefinitionItems> items) { return items; }

TEST(RequestDefinitionTest, InterfaceNameFallsBackToItsId) {
  RequestDefinition definition;
  // Three records: an id without a name, an empty name with an id, and nothing at all. An empty
  // name has to be treated like a missing one.
  definition.m_vecInterfaceIn = {{{"ITFCID", "IDX"}}, {{"ITFNAM", ""}, {"ITFCID", "IDY"}}, {}};
  definition.m_vecInterfaceOut = {{{"ITFNAM", "OUTNAME"}, {"ITFCID", "IDO"}}};
  definition.BuildInterfaceDefinitions({}, {}, {}, {});

  // The fallback name is written back into the record itself, not only into the definition built
  // from it.
  EXPECT_EQ(ItemValue(definition.m_vecInterfaceIn[0], "ITFNAM"), "IDX");
  EXPECT_EQ(ItemValue(definition.m_vecInterfaceIn[1], "ITFNAM"), "IDY");
  // Neither given: both keys present and empty, filed under the empty key.
  EXPECT_EQ(definition.m_vecInterfaceIn[2].count("ITFNAM"), 1u);
  EXPECT_EQ(definition.m_vecInterfaceIn[2].count("ITFCID"), 1u);
  ASSERT_NE(definition.FindInterfaceIn(""), nullptr);
  EXPECT_EQ(ItemValue(definition.FindInterfaceIn("IDX")->m_mapItems, "ITFNAM"), "IDX");
  // The look-up goes by ITFCID even when the record has a name of its own, so OUTNAME is only a
  // value here and not a key.
  EXPECT_EQ(ItemValue(definition.FindInterfaceOut("IDO")->m_mapItems, "ITFNAM"), "OUTNAME");
  // IDX exists on the input side only. The two sides are separate maps, and an id of one must not
  // be found in the other.
  EXPECT_EQ(definition.FindInterfaceOut("IDX"), nullptr);
}

TEST(RequestDefinitionTest, LaterInterfaceOfOneIdReplacesTheEarlierDefinition) {
  RequestDefinition definition;
  // The two records differ only in NOTNULL, which shows whose definition survived. Both records
  // stay in the vector, while the map keeps one entry for the shared id.
  definition.m_vecInterfaceIn = {{{"ITFCID", "SAME"}, {"NOTNULL", "A"}},
                                 {{"ITFCID", "SAME"}, {"NOTNULL", "B"}}};
  definition.BuildInterfaceDefinitions({}, {}, {}, {});
  EXPECT_EQ(definition.m_vecInterfaceIn.size(), 2u);
  ASSERT_EQ(definition.m_mapInterfaceIn.size(), 1u);
  EXPECT_EQ(definition.FindInterfaceIn("SAME")->m_vecNotNull, DefinitionNameList{"B"});
}

TEST(RequestDefinitionTest, NameListsSplitAtBlankSemicolon) {
  struct Case {
    const char* text;
    DefinitionNameList names;
  };
  // The separator is the pair " ;", not the semicolon alone. "A;B ; C" therefore splits once, into
  // "A;B" and " C" with its leading blank kept. A separator at the end adds an empty name, but an
  // empty text gives no names at all, unlike SplitFunctionList, which returns one empty piece.
  const Case cases[] = {
      {"ACCNBR ;CCYNBR", {"ACCNBR", "CCYNBR"}},
      {"ACCNBR ;CCYNBR ;", {"ACCNBR", "CCYNBR", ""}},
      {"A;B ; C", {"A;B", " C"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RequestDefinition definition;
    definition.m_vecInterfaceIn = {{{"ITFCID", "I"}, {"NOTNULL", c.text}, {"UNIQUE", c.text}}};
    definition.m_vecInterfaceOut = {{{"ITFCID", "O"}, {"INVISIBLEFLD", c.text}}};
    definition.BuildInterfaceDefinitions({}, {}, {}, {});
    EXPECT_EQ(definition.FindInterfaceIn("I")->m_vecNotNull, c.names);
    EXPECT_EQ(definition.FindInterfaceIn("I")->m_vecUnique, c.names);
    EXPECT_EQ(definition.FindInterfaceOut("O")->m_vecInvisibleFld, c.names);
  }
}

TEST(RequestDefinitionTest, EachSideReadsOnlyItsOwnKeys) {
  RequestDefinition definition;
  definition.m_vecInterfaceIn = {{{"ITFCID", "I"}, {"INVISIBLEFLD", "X"}}};
  // The output record carries the keys that belong to the input side, containers included. They
  // must stay plain items in m_mapItems and fill none of the lists.
  definition.m_vecInterfaceOut = {{{"ITFCID", "O"},
                                   {"NOTNULL", "A"},
                                   {"UNIQUE", "A"},
                                   {"FLDDEF", ""},
                                   {"VALUE_CHECK_DEF", ""}}};
  // One group of each kind is on offer, so the empty results below come from the side of the
  // record and not from a lack of groups.
  const DefinitionGroups fields = {Group({{{"FIELD_NAME", "F"}}})};
  const DefinitionGroups checks = {Group({{{"CHECK_TYPE", "C"}}})};
  definition.BuildInterfaceDefinitions({}, fields, {}, checks);

  const InterfaceDefinition* in = definition.FindInterfaceIn("I");
  const InterfaceDefinition* out = definition.FindInterfaceOut("O");
  EXPECT_TRUE(in->m_vecInvisibleFld.empty());
  EXPECT_EQ(ItemValue(in->m_mapItems, "INVISIBLEFLD"), "X");
  EXPECT_TRUE(out->m_vecNotNull.empty());
  EXPECT_TRUE(out->m_vecUnique.empty());
  EXPECT_TRUE(out->m_mapFldDef.empty());
  EXPECT_TRUE(out->m_vecValueCheckDef.empty());
  EXPECT_EQ(ItemValue(out->m_mapItems, "NOTNULL"), "A");
}

TEST(RequestDefinitionTest, GroupsGoToTheRecordsWithTheContainerInputsFirst) {
  RequestDefinition definition;
  // Groups carry no id. Each kind has its own running position, and a record takes the next group
  // only if it has that container's key, even with an empty value. Transforms go to I1, I3 and O1
  // in turn: I2 lacks the key and uses up none, and O2 finds none left.
  definition.m_vecInterfaceIn = {
      {{"ITFCID", "I1"}, {"TRANSFORMDEF", ""}, {"FLDDEF", ""}},
      {{"ITFCID", "I2"}, {"DEFAULT_VALUE_DEF", ""}},
      {{"ITFCID", "I3"}, {"TRANSFORMDEF", ""}, {"VALUE_CHECK_DEF", ""}},
  };
  definition.m_vecInterfaceOut = {
      {{"ITFCID", "O1"}, {"TRANSFORMDEF", ""}, {"DEFAULT_VALUE_DEF", ""}},
      {{"ITFCID", "O2"}, {"TRANSFORMDEF", ""}},
  };
  const DefinitionGroups transforms = {Group({{{"T", "1"}}}), Group({{{"T", "3"}}}),
                                       Group({{{"T", "O1"}}})};
  // One group with three items, all for I1. Unlike the other kinds, field definitions are stored
  // by FIELD_NAME, so the items with V 1 and V 2 compete for the key "A".
  const DefinitionGroups fields = {
      Group({{{"FIELD_NAME", "A"}, {"V", "1"}}, {{"FIELD_NAME", "A"}, {"V", "2"}}, {{"V", "3"}}})};
  // The first group goes to I2 and the second to O1. I1 and I3 have no DEFAULT_VALUE_DEF key and
  // are passed over.
  const DefinitionGroups defaults = {Group({{{"D", "2"}}}), Group({{{"D", "O1"}}})};
  const DefinitionGroups checks = {Group({{{"C", "3"}}})};
  definition.BuildInterfaceDefinitions(transforms, fields, defaults, checks);

  const InterfaceDefinition* i1 = definition.FindInterfaceIn("I1");
  ASSERT_EQ(i1->m_vecTransformDef.size(), 1u);
  EXPECT_EQ(ItemValue(i1->m_vecTransformDef[0], "T"), "1");
  // A later item of one field name replaces the earlier one; no FIELD_NAME files under "".
  ASSERT_EQ(i1->m_mapFldDef.size(), 2u);
  EXPECT_EQ(ItemValue(i1->m_mapFldDef.at("A"), "V"), "2");
  EXPECT_EQ(ItemValue(i1->m_mapFldDef.at(""), "V"), "3");
  // Index 0 of I2 holds the first group of defaults although I2 is the second record, because
  // positions are counted per kind and not per record.
  EXPECT_EQ(ItemValue(definition.FindInterfaceIn("I2")->m_vecDefaultValueDef.at(0), "D"), "2");
  EXPECT_TRUE(definition.FindInterfaceIn("I2")->m_vecTransformDef.empty());
  EXPECT_EQ(ItemValue(definition.FindInterfaceIn("I3")->m_vecTransformDef.at(0), "T"), "3");
  EXPECT_EQ(ItemValue(definition.FindInterfaceIn("I3")->m_vecValueCheckDef.at(0), "C"), "3");
  const InterfaceDefinition* o1 = definition.FindInterfaceOut("O1");
  EXPECT_EQ(ItemValue(o1->m_vecTransformDef.at(0), "T"), "O1");
  EXPECT_EQ(ItemValue(o1->m_vecDefaultValueDef.at(0), "D"), "O1");
  // More containers than groups: the interfaces after the last group get nothing.
  EXPECT_TRUE(definition.FindInterfaceOut("O2")->m_vecTransformDef.empty());
}

TEST(RequestDefinitionTest, FieldDefinitionAccessorsAddAndUpdateEntries) {
  InterfaceDefinition definition;
  definition.m_mapFldDef["A"] = {{"FIELD_TYPE", "5004"}};
  // Filled beforehand to show what a failed look-up does to the caller's variable: it returns
  // false and leaves the content alone.
  DefinitionItems entry{{"UNTOUCHED", "1"}};
  EXPECT_FALSE(definition.FindFieldDefinition("B", entry));
  EXPECT_EQ(entry.count("UNTOUCHED"), 1u);

  // "A" exists already and must keep its FIELD_TYPE, while "B" is new and starts without items.
  definition.EnsureFieldDefinition("A");
  definition.EnsureFieldDefinition("B");
  ASSERT_TRUE(definition.FindFieldDefinition("A", entry));
  // Compares the whole map: a successful look-up replaces the earlier content, so UNTOUCHED is
  // gone instead of being merged in.
  EXPECT_EQ(entry, (DefinitionItems{{"FIELD_TYPE", "5004"}}));
  ASSERT_TRUE(definition.FindFieldDefinition("B", entry));
  EXPECT_TRUE(entry.empty());

  // Setting an item changes that key alone and keeps FIELD_TYPE of "A". For the unknown field "C"
  // the entry is created first, so callers need not call EnsureFieldDefinition.
  definition.SetFieldDefinitionItem("A", "MAXLEN", "20");
  definition.SetFieldDefinitionItem("C", "MAXLEN", "8");
  ASSERT_TRUE(definition.FindFieldDefinition("A", entry));
  EXPECT_EQ(ItemValue(entry, "MAXLEN"), "20");
  EXPECT_EQ(ItemValue(entry, "FIELD_TYPE"), "5004");
  ASSERT_TRUE(definition.FindFieldDefinition("C", entry));
  EXPECT_EQ(ItemValue(entry, "MAXLEN"), "8");
}

}  // namespace
