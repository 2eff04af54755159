// The installer's XML reader: the dialect's accepted forms, the tree it builds and the exact
// error texts.
#include "setup/xml/xml_parser.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace {

using XML::Node;

// The parser stays beside the pointer it handed out, so it lives as long as a test reads nodes
// through first.
struct Parsed {
  XML::Parser parser;
  Node* first = nullptr;
};

// The file name serves the error texts; its default is the name that Expected writes. A parse that
// throws leaves first null, because the assignment comes after it.
void Parse(Parsed& parsed, const std::string& text, const std::string& file = "Setup.xml") {
  std::istringstream input(text);
  parsed.parser.parse(input, file);
  parsed.first = parsed.parser.firstNode();
}

// Accepted text gives "no error", so the same helper can also prove that a form is allowed. An
// exception of another type is not caught here and fails the test.
std::string ParseError(const std::string& text) {
  Parsed parsed;
  try {
    Parse(parsed, text);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "no error";
}

std::string Expected(int line, const std::string& node, const std::string& message) {
  return "\n<XML::Parser> In \"Setup.xml\", line " + std::to_string(line) + "\n" + node + ": " +
         message;
}

TEST(XmlParser, EmptyOrBlankDocumentHasNoNodes) {
  for (const char* text : {"", "  \r\n\t \n"}) {
    Parsed parsed;
    Parse(parsed, text);
    EXPECT_EQ(parsed.first, nullptr) << text;
  }
}

TEST(XmlParser, AttributesQuotedValuesAndEmptyForms) {
  Parsed parsed;
  // The value of z holds angle brackets, an entity, a slash, an equals sign and a raw line break;
  // only the closing quote may end it.
  Parse(parsed, "<a x=\"1\" y=\"\" z = \"p<q>&amp;/=\nr\"><b/><c /></a>");
  Node* a = parsed.first;
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->kind, XML::NODE_ELEMENT);
  EXPECT_EQ(a->getAttribute("x"), "1");
  EXPECT_EQ(a->getAttribute("y"), "");
  EXPECT_EQ(a->getAttribute("z"), "p<q>&amp;/=\nr");
  // An absent attribute reads like the empty y above, so getAttribute alone cannot tell the two
  // apart.
  EXPECT_EQ(a->getAttribute("missing"), "");
  ASSERT_NE(a->getChild("b"), nullptr);
  ASSERT_NE(a->getChild("c"), nullptr);
  EXPECT_EQ(a->getChild("b")->firstChild, nullptr);
  EXPECT_TRUE(a->hasElementChildren());
  EXPECT_FALSE(a->getChild("b")->hasElementChildren());
}

TEST(XmlParser, TextIsKeptVerbatimAndBlankTextVanishes) {
  Parsed parsed;
  Parse(parsed,
        "<Interface>\r\n  <One Welcome=\"w\"></One>\n  <Default>  C:\\a &amp; b  </Default>\n"
        "</Interface>");
  Node* root = parsed.first;
  ASSERT_NE(root, nullptr);
  // Only the two elements: the line breaks and indentation give no node.
  ASSERT_NE(root->firstChild, nullptr);
  EXPECT_EQ(root->firstChild->name, "One");
  ASSERT_NE(root->firstChild->nextSibling, nullptr);
  EXPECT_EQ(root->firstChild->nextSibling->name, "Default");
  EXPECT_EQ(root->firstChild->nextSibling->nextSibling, nullptr);
  // Blanks around real text belong to it and the entity is not decoded; only text that is blank
  // throughout gives no node.
  EXPECT_EQ(root->getChild("Default")->getText(), "  C:\\a &amp; b  ");
  EXPECT_EQ(root->getChild("One")->getText(), "");
}

TEST(XmlParser, InstructionsAndDeclarationsAreOpaqueNodes) {
  Parsed parsed;
  Parse(parsed,
        "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<CFG-ROOT><!-- a/b --><CHS "
        "DisplayName=\"c\"/></CFG-ROOT>");
  Node* declaration = parsed.first;
  ASSERT_NE(declaration, nullptr);
  EXPECT_EQ(declaration->kind, XML::NODE_INSTRUCTION);
  // The name is everything between the angle brackets, both question marks included; the
  // attributes inside are not parsed out.
  EXPECT_EQ(declaration->name, "?xml version=\"1.0\" encoding=\"GB2312\"?");
  Node* root = declaration->findSibling("CFG-ROOT");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->firstChild->kind, XML::NODE_DECLARATION);
  EXPECT_EQ(root->firstChild->name, "!-- a/b --");
  // A comment is found like any child, by its whole text as the name.
  EXPECT_EQ(root->getChild("!-- a/b --"), root->firstChild.get());
  // The comment counts as a child of the map, with no attributes.
  const auto map = root->childAttributeMap();
  ASSERT_EQ(map.size(), 2u);
  EXPECT_TRUE(map.at("!-- a/b --").empty());
  EXPECT_EQ(map.at("CHS").at("DisplayName"), "c");
  EXPECT_EQ(declaration->findSibling("none"), nullptr);
}

TEST(XmlParser, ChildAttributeMapLastOfOneNameWinsAndNamesAreOrderedBytewise) {
  Parsed parsed;
  // Four children share three names, so the second b replaces the first and the map ends with
  // three entries. The byte escape stops at the slash, which is no hex digit.
  Parse(parsed, "<r><b k=\"1\"/><a k=\"2\"/><b k=\"3\"/><\xB0\xA1/></r>");
  const auto map = parsed.first->childAttributeMap();
  ASSERT_EQ(map.size(), 3u);
  EXPECT_EQ(map.begin()->first, "a");
  EXPECT_EQ(map.rbegin()->first, "\xB0\xA1");  // bytes above 0x7F sort last
  EXPECT_EQ(map.at("b").at("k"), "3");
}

TEST(XmlParser, ErrorTextsNameFileLineNodeAndMessage) {
  struct Case {
    const char* text;
    int line;
    const char* node;
    const char* message;
  };
  const Case cases[] = {
      {"<a x='1'/>", 1, "a", "invalid attribute value"},
      {"<a x=1/>", 1, "a", "invalid attribute value"},
      {"<a x/>", 1, "a", "invalid attribute"},
      {"<a / >", 1, "a", "invalid start tag"},
      {"<a></ a>", 1, "a", "invalid end tag"},
      {"<a></b>", 1, "a", "invalid end tag"},
      {"<a>", 1, "a", "unexpected eof"},
      {"<a x=\"1", 1, "a", "unexpected eof"},
      {"< a/>", 1, "", "invalid start tag name"},
      {"<a/></b>", 1, "", "invalid xml tag"},
      {"<r>\n<a/>\n<b x/>\n</r>", 3, "b", "invalid attribute"},
      // A value spanning lines counts its line breaks.
      {"<r a=\"1\n2\n\"\n>\n<b x/></r>", 5, "b", "invalid attribute"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseError(c.text), Expected(c.line, c.node, c.message)) << c.text;
  }
  // A blank after the name of an end tag is accepted, while the table above refuses one before it.
  EXPECT_EQ(ParseError("<a></a >"), "no error");
}

TEST(XmlParser, MissingFileIsNamedAlone) {
  XML::Parser parser;
  // The handler checks the text and throws again, so EXPECT_THROW also fails when parse does not
  // throw at all; a plain catch would let that pass.
  EXPECT_THROW(
      {
        try {
          parser.parse("/nonexistent/Setup.xml");
        } catch (const std::runtime_error& error) {
          EXPECT_STREQ(error.what(), "<Parser::parse> unable to open file /nonexistent/Setup.xml");
          throw;
        }
      },
      std::runtime_error);
}

// If freeing one sibling freed the next in a nested call, 200000 of them would need as many stack
// frames. Such a fault shows as a crash when parsed is destroyed at the end of the test, not as a
// failed expectation.
TEST(XmlParser, LongSiblingListIsFreedWithoutDeepRecursion) {
  std::string text = "<r>";
  for (int i = 0; i < 200000; ++i) text += "<v/>";
  text += "</r>";
  Parsed parsed;
  Parse(parsed, text);
  EXPECT_TRUE(parsed.first->hasElementChildren());
}

}  // namespace
