/*
 * Checks three ways of reading an XML tree by a colon-separated path: the children of one element
 * as a map, a run of sibling elements as a list of maps, and one such list per child of a node.
 * Each test loads a small document and then passes containers to the readers. Some containers are
 * filled beforehand or used again, to show what a call leaves in them.
 */
#include "framework/packets/xml_value_readers.h"

#include <gtest/gtest.h>

namespace {

class XmlValueReaders : public ::testing::Test {
 protected:
  void Load(const char* text) { ASSERT_TRUE(doc.load_string(text)); }
  pugi::xml_document doc;
};

TEST_F(XmlValueReaders, ChildValues) {
  Load("<REQUEST><FUNNAM>X</FUNNAM><DESC/><C><![CDATA[c]]></C><FUNNAM>Y</FUNNAM></REQUEST>");
  XmlValueMap values{{"OLD", "kept"}};
  ReadXmlChildValues(doc, "REQUEST", values);
  // Entries already in the map stay, and of two children with the same name the later one wins, so
  // FUNNAM is "Y".
  EXPECT_EQ(values, (XmlValueMap{{"OLD", "kept"}, {"FUNNAM", "Y"}, {"DESC", ""}, {"C", "c"}}));
  XmlValueMap none;
  ReadXmlChildValues(doc, "REQUEST:MISSING", none);
  ReadXmlChildValues(doc, "", none);
  ReadXmlChildValues(doc, ":::", none);
  EXPECT_TRUE(none.empty());
  ReadXmlChildValues(doc, "::REQUEST", none);  // empty pieces dropped
  EXPECT_EQ(none.size(), 3u);
}

TEST_F(XmlValueReaders, TextDirectlyInsideGivesAnEmptyKey) {
  Load("<R>text<A>1</A></R>");
  XmlValueMap values;
  ReadXmlChildValues(doc, "R", values);
  // In pugixml a text node has no name and no child value, so it shows up as an empty key with an
  // empty value.
  EXPECT_EQ(values, (XmlValueMap{{"", ""}, {"A", "1"}}));
}

TEST_F(XmlValueReaders, ValueRecordsStartAtTheNamedElement) {
  Load("<REQUEST><INTERFACEDEF_IN><OTHER><Z>0</Z></OTHER>"
       "<INTERFACE><N>1</N></INTERFACE><INTERFACE><N>2</N></INTERFACE>"
       "<INTERFACE><N>3</N></INTERFACE><TAIL/></INTERFACEDEF_IN></REQUEST>");
  XmlValueRecords records;
  ReadXmlValueRecords(doc, "REQUEST:INTERFACEDEF_IN:INTERFACE", records);
  // Reading starts at the first INTERFACE and takes the siblings after it whatever their name:
  // three INTERFACE elements plus TAIL make 4, while OTHER stands before the start and is left
  // out.
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].at("N"), "1");
  EXPECT_EQ(records[2].at("N"), "3");
  EXPECT_TRUE(records[3].empty());
  ReadXmlValueRecords(doc, "REQUEST:NOPE", records);
  EXPECT_EQ(records.size(), 4u);
}

TEST_F(XmlValueReaders, ChildRecordsSkipChildrenWithoutThePath) {
  Load("<INTERFACEDEF_IN>"
       "<INTERFACE><FLDDEF><FLDDEF_ITEM><F>a</F></FLDDEF_ITEM></FLDDEF></INTERFACE>"
       "<INTERFACE><NAME>x</NAME></INTERFACE>"
       "<INTERFACE><FLDDEF><FLDDEF_ITEM><F>b</F></FLDDEF_ITEM><FLDDEF_ITEM><F>c</F></FLDDEF_ITEM>"
       "</FLDDEF></INTERFACE></INTERFACEDEF_IN>");
  std::vector<XmlValueRecords> lists;
  ReadXmlChildRecords(doc.child("INTERFACEDEF_IN"), "FLDDEF:FLDDEF_ITEM", lists);
  // The second INTERFACE has no FLDDEF and adds no empty list, so lists[1] belongs to the third
  // one. Positions here do not match child positions.
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0].size(), 1u);
  EXPECT_EQ(lists[1].size(), 2u);
  EXPECT_EQ(lists[1][1].at("F"), "c");
}

}  // namespace
