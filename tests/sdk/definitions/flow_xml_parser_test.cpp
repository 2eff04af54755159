// The flow definition parser: a whole definition file against its golden structure, the value
// rules of the document, and groups reaching the interfaces they were read from.
#include "sdk/definitions/flow_xml_parser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "definition_dump.h"
#include "installation/built_paths.h"

namespace {

// Feeds flow XML, from a fixture or written inline, to FlowxmlParser and checks the resulting
// maps, lists and interface objects. Parse handles the documents that must succeed, WithInputs
// wraps interface markup in the elements around it, and the refusal test calls the parser directly
// to see its result and error text. ReadSource takes a path relative to the source tree and reads
// in binary mode, so that golden files compare byte for byte. A file that cannot be opened reads
// as empty text, which the parser refuses.
std::string ReadSource(const std::string& relative) {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Parses text, expecting success.
void Parse(const std::string& text, RequestDefinition& definition) {
  // A failed ASSERT leaves only this helper, and the calling test goes on with the definition as
  // it stands. Success must also leave the error text empty.
  std::string error;
  ASSERT_TRUE(FlowxmlParser(text, &definition, error)) << error;
  EXPECT_EQ(error, "");
}

// A document whose input interfaces are given as XML.
std::string WithInputs(const std::string& interfaces) {
  return "<REQUEST><INTERFACEDEF_IN>" + interfaces + "</INTERFACEDEF_IN></REQUEST>";
}

// The dump is compared without any conversion, so the fixture's values must come out of the parser
// in the golden file's own encoding.
TEST(FlowxmlParserTest, PaymentDefinitionMatchesItsGoldenStructure) {
  RequestDefinition definition;
  Parse(ReadSource("tests/fixtures/flows/DCPAYREQ.XML"), definition);
  EXPECT_EQ(definition_test::DumpDefinition(definition),
            ReadSource("tests/sdk/definitions/golden/DCPAYREQ.dump"));
}

TEST(FlowxmlParserTest, EmptyContainerKeepsLaterGroupsOnTheirInterfaces) {
  // A: fields and checks; B: an empty FLDDEF and a check; C: fields, an empty TRANSFORMDEF;
  // D: a transform. Every group must stay with the interface it was read from.
  const std::string text = WithInputs(
      "<INTERFACE><ITFCID>A</ITFCID>"
      "<FLDDEF><FLDDEF_ITEM><FIELD_NAME>FA</FIELD_NAME></FLDDEF_ITEM></FLDDEF>"
      "<VALUE_CHECK_DEF><CHECK_ITEM><CHECK_TYPE>CA</CHECK_TYPE></CHECK_ITEM></VALUE_CHECK_DEF>"
      "</INTERFACE>"
      "<INTERFACE><ITFCID>B</ITFCID><FLDDEF></FLDDEF>"
      "<VALUE_CHECK_DEF><CHECK_ITEM><CHECK_TYPE>CB</CHECK_TYPE></CHECK_ITEM></VALUE_CHECK_DEF>"
      "</INTERFACE>"
      "<INTERFACE><ITFCID>C</ITFCID>"
      "<FLDDEF><FLDDEF_ITEM><FIELD_NAME>FC</FIELD_NAME></FLDDEF_ITEM></FLDDEF>"
      "<TRANSFORMDEF>  </TRANSFORMDEF></INTERFACE>"
      "<INTERFACE><ITFCID>D</ITFCID><TRANSFORMDEF><TRANSFORM_ITEM><TRANSFORM_TYPE>TD"
      "</TRANSFORM_TYPE></TRANSFORM_ITEM></TRANSFORMDEF></INTERFACE>");
  RequestDefinition definition;
  Parse(text, definition);

  const InterfaceDefinition* a = definition.FindInterfaceIn("A");
  const InterfaceDefinition* b = definition.FindInterfaceIn("B");
  const InterfaceDefinition* c = definition.FindInterfaceIn("C");
  const InterfaceDefinition* d = definition.FindInterfaceIn("D");
  // The look-up gives null for an unknown id, so the pointers are checked before the lines below
  // follow them.
  ASSERT_TRUE(a && b && c && d);
  EXPECT_EQ(a->m_mapFldDef.count("FA"), 1u);
  // B's empty container must still count as B's. If groups were handed out by position with empty
  // ones skipped, FC would land here and C would have no field.
  EXPECT_TRUE(b->m_mapFldDef.empty());
  ASSERT_EQ(c->m_mapFldDef.size(), 1u);
  EXPECT_EQ(c->m_mapFldDef.count("FC"), 1u);
  ASSERT_EQ(b->m_vecValueCheckDef.size(), 1u);
  EXPECT_EQ(ItemValue(b->m_vecValueCheckDef[0], "CHECK_TYPE"), "CB");
  EXPECT_TRUE(c->m_vecTransformDef.empty());
  ASSERT_EQ(d->m_vecTransformDef.size(), 1u);
  EXPECT_EQ(ItemValue(d->m_vecTransformDef[0], "TRANSFORM_TYPE"), "TD");
}

TEST(FlowxmlParserTest, EmptyInputContainerKeepsOutputGroupsOnOutputInterfaces) {
  const std::string text =
      "<REQUEST><INTERFACEDEF_IN><INTERFACE><ITFCID>I</ITFCID><DEFAULT_VALUE_DEF/></INTERFACE>"
      "</INTERFACEDEF_IN><INTERFACEDEF_OUT><INTERFACE><ITFCID>O</ITFCID><DEFAULT_VALUE_DEF>"
      "<DEFAULT_ITEM><ITEM_NAME>X</ITEM_NAME></DEFAULT_ITEM></DEFAULT_VALUE_DEF></INTERFACE>"
      "</INTERFACEDEF_OUT></REQUEST>";
  RequestDefinition definition;
  Parse(text, definition);
  EXPECT_TRUE(definition.FindInterfaceIn("I")->m_vecDefaultValueDef.empty());
  ASSERT_EQ(definition.FindInterfaceOut("O")->m_vecDefaultValueDef.size(), 1u);
}

TEST(FlowxmlParserTest, ElementBeforeTheFirstInterfaceGivesNoGroup) {
  // Only interface records take groups, so a stray container before the first INTERFACE cannot
  // hand its fields to the first interface.
  const std::string text = WithInputs(
      "<NOTE><FLDDEF><FLDDEF_ITEM><FIELD_NAME>STRAY</FIELD_NAME></FLDDEF_ITEM></FLDDEF></NOTE>"
      "<INTERFACE><ITFCID>A</ITFCID><FLDDEF><FLDDEF_ITEM><FIELD_NAME>FA</FIELD_NAME>"
      "</FLDDEF_ITEM></FLDDEF></INTERFACE>");
  RequestDefinition definition;
  Parse(text, definition);
  // NOTE comes before the first INTERFACE, so it makes no record of its own.
  ASSERT_EQ(definition.m_vecInterfaceIn.size(), 1u);
  const InterfaceDefinition* a = definition.FindInterfaceIn("A");
  ASSERT_NE(a, nullptr);
  // A size of one, with FA present, rules out STRAY.
  ASSERT_EQ(a->m_mapFldDef.size(), 1u);
  EXPECT_EQ(a->m_mapFldDef.count("FA"), 1u);
}

TEST(FlowxmlParserTest, ValuesAreTheUnchangedTextOfElements) {
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"GBK\"?><REQUEST>"
      "<BLANKS>  a b  </BLANKS><SPACE>   </SPACE><EMPTY></EMPTY><SELF/>"
      "<TWICE>first</TWICE><TWICE>second</TWICE>"
      "<ENTITY>&lt;&amp;&#x4E2D;</ENTITY><DATA><![CDATA[<x> & y]]></DATA>"
      "<LINES>one\r\ntwo</LINES><GBK>\xC8\xCB\xC3\xF1</GBK>"  // 人民 in GBK
      "<PARENT><CHILD>c</CHILD>tail</PARENT>"
      "</REQUEST>";
  RequestDefinition definition;
  Parse(text, definition);
  const DefinitionItems& request = definition.m_mapRequest;
  // Blanks around text are kept, but the next checks show that an element holding only blanks has
  // the empty value while its key is still entered.
  EXPECT_EQ(ItemValue(request, "BLANKS"), "  a b  ");
  EXPECT_EQ(request.count("SPACE"), 1u);
  EXPECT_EQ(ItemValue(request, "SPACE"), "");
  EXPECT_EQ(request.count("EMPTY"), 1u);
  EXPECT_EQ(request.count("SELF"), 1u);
  // A repeated element overwrites the earlier value.
  EXPECT_EQ(ItemValue(request, "TWICE"), "second");
  // A character reference comes out as UTF-8 even though the document declares GBK, while the raw
  // GBK bytes checked below pass through unconverted. One definition can therefore hold both
  // encodings.
  EXPECT_EQ(ItemValue(request, "ENTITY"), "<&\xE4\xB8\xAD");  // 中 in UTF-8
  EXPECT_EQ(ItemValue(request, "DATA"), "<x> & y");
  // XML line-end handling turns CR LF into a single LF.
  EXPECT_EQ(ItemValue(request, "LINES"), "one\ntwo");
  EXPECT_EQ(ItemValue(request, "GBK"), "\xC8\xCB\xC3\xF1");
  // The element's own text counts even after a child; the child's "c" is not part of it.
  EXPECT_EQ(ItemValue(request, "PARENT"), "tail");
  // ItemValue gives the same empty text for a missing key as for an empty value, so only count
  // tells them apart.
  EXPECT_EQ(ItemValue(request, "ABSENT"), "");
  EXPECT_EQ(request.count("ABSENT"), 0u);
}

// BEFORE is skipped because it precedes the first INTERFACE. From there on the element name no
// longer matters: OTHER is taken as an interface, and so is the empty INTERFACE. A second
// INTERFACEDEF_IN is not read.
TEST(FlowxmlParserTest, InterfaceListsTakeEverySiblingAfterTheFirstInterface) {
  const std::string text =
      "<REQUEST><INTERFACEDEF_IN><BEFORE><X>1</X></BEFORE>"
      "<INTERFACE><ITFCID>A</ITFCID><ITFNAM>N1</ITFNAM><ITFNAM>N2</ITFNAM></INTERFACE>"
      "<OTHER><ITFCID>B</ITFCID></OTHER><INTERFACE/>"
      "</INTERFACEDEF_IN><INTERFACEDEF_IN><INTERFACE><ITFCID>SECOND</ITFCID></INTERFACE>"
      "</INTERFACEDEF_IN></REQUEST>";
  RequestDefinition definition;
  Parse(text, definition);
  ASSERT_EQ(definition.m_vecInterfaceIn.size(), 3u);
  EXPECT_EQ(ItemValue(definition.m_vecInterfaceIn[0], "ITFNAM"), "N2");
  EXPECT_EQ(ItemValue(definition.m_vecInterfaceIn[1], "ITFCID"), "B");
  // OTHER has no ITFNAM, so its name falls back to its ITFCID.
  EXPECT_EQ(ItemValue(definition.m_vecInterfaceIn[1], "ITFNAM"), "B");
  EXPECT_EQ(ItemValue(definition.m_vecInterfaceIn[2], "ITFCID"), "");
  EXPECT_EQ(definition.m_mapInterfaceIn.size(), 3u);
  // The interface without an id is filed under the empty key, which is why the map also has three
  // entries.
  EXPECT_NE(definition.FindInterfaceIn(""), nullptr);
  EXPECT_EQ(definition.FindInterfaceIn("SECOND"), nullptr);
}

// Items follow the rule of interface lists: NOTE is passed over, EXTRA after the first
// TRANSFORM_ITEM is taken, and an empty element still adds an empty record.
TEST(FlowxmlParserTest, ItemsStartAtTheFirstItemElementAndTakeEverySiblingAfter) {
  const std::string text = WithInputs(
      "<INTERFACE><ITFCID>A</ITFCID><TRANSFORMDEF><NOTE>n</NOTE>"
      "<TRANSFORM_ITEM><TRANSFORM_TYPE>T1</TRANSFORM_TYPE></TRANSFORM_ITEM>"
      "<EXTRA><TRANSFORM_TYPE>T2</TRANSFORM_TYPE></EXTRA><TRANSFORM_ITEM/>"
      "</TRANSFORMDEF></INTERFACE>");
  RequestDefinition definition;
  Parse(text, definition);
  const DefinitionItemList& transforms = definition.FindInterfaceIn("A")->m_vecTransformDef;
  ASSERT_EQ(transforms.size(), 3u);
  EXPECT_EQ(ItemValue(transforms[0], "TRANSFORM_TYPE"), "T1");
  EXPECT_EQ(ItemValue(transforms[1], "TRANSFORM_TYPE"), "T2");
  EXPECT_TRUE(transforms[2].empty());
}

// A well-formed document with another root is no error; it parses to nothing, and its INTERFACE is
// ignored.
TEST(FlowxmlParserTest, DocumentWithoutRequestGivesAnEmptyDefinition) {
  RequestDefinition definition;
  Parse("<?xml version=\"1.0\"?><OTHER><INTERFACE/></OTHER>", definition);
  EXPECT_EQ(definition_test::DumpDefinition(definition), "REQUEST\nRESUME\nNEXT_REQUEST\n");
}

TEST(FlowxmlParserTest, RefusalsLeaveTheDefinitionUntouched) {
  std::string error;
  EXPECT_FALSE(FlowxmlParser("<REQUEST/>", nullptr, error));
  EXPECT_EQ(error, "[FlowxmlParser] RequestDefinition object can't be null.");

  RequestDefinition definition;
  // A marker entry that a refused parse must neither remove nor add to.
  definition.m_mapRequest["KEEP"] = "1";
  // A mismatched end tag, an empty text and an unclosed root.
  for (const char* text : {"<REQUEST><PRID>X</REQUEST>", "", "<REQUEST>"}) {
    SCOPED_TRACE(text);
    // Cleared so that the message of the previous text cannot satisfy the checks for this one.
    error.clear();
    EXPECT_FALSE(FlowxmlParser(text, &definition, error));
    // Searching backwards from position 0 can match only at the start, so this tests the prefix;
    // the next check wants a reason after it.
    EXPECT_EQ(error.rfind("[FlowxmlParser] Load flowxml error:", 0), 0u) << error;
    EXPECT_GT(error.size(), std::string("[FlowxmlParser] Load flowxml error:").size());
    EXPECT_EQ(definition.m_mapRequest.size(), 1u);
  }
}

TEST(FlowxmlParserTest, TextEndsAtItsFirstZeroByte) {
  RequestDefinition definition;
  // The zero byte is appended as a character because a C string literal would be cut off there.
  // The unclosed tag behind it would make the parse fail if it were read.
  Parse(std::string("<REQUEST><PRID>A</PRID></REQUEST>") + '\0' + "<garbage", definition);
  EXPECT_EQ(ItemValue(definition.m_mapRequest, "PRID"), "A");
}

}  // namespace
