/*
 * Turns XML text into a tree by recursive descent over a tokenizer. Parser::parse collects
 * top-level nodes from ParseNode, which calls itself for the children of an element and returns
 * null where a list of siblings ends. The tokenizer's whitespace and delimiter sets are shared
 * state that stays until changed, so each step sets the ones it needs before it takes a token.
 * Errors leave as exceptions through all levels.
 */
#include "setup/xml/xml_parser.h"

#include <sstream>
#include <stdexcept>

#include "setup/xml/xml_tokenizer.h"

namespace XML {
namespace {

constexpr std::string_view kNameDelimiters = " \t\n\r/>";
// Without "/", unlike the start tag's set: in "</a/>" the name is read as "a/", which differs from
// "a" and is refused.
constexpr std::string_view kEndNameDelimiters = " \t\n\r>";
constexpr std::string_view kAttributeDelimiters = "=/>";

// The line reported is the one reading has reached, which can lie well below the start of the node
// named.
[[noreturn]] void RaiseParseError(const Tokenizer& tokenizer, const std::string& nodeName,
                                  const std::string& message) {
  throw std::runtime_error("\n<XML::Parser> In \"" + tokenizer.fileName() + "\", line " +
                           std::to_string(tokenizer.line()) + "\n" + nodeName + ": " + message);
}

// Takes the next token; the end of input is "unexpected eof" for the node named.
void RequireToken(Tokenizer& tokenizer, std::string& token, const std::string& nodeName) {
  if (!tokenizer.getNextToken(token)) RaiseParseError(tokenizer, nodeName, "unexpected eof");
}

bool IsAllBlanks(const std::string& text) {
  return text.find_first_not_of(kBlanks) == std::string::npos;
}

// name="value" pairs up to "/" or ">", which is left in `token`.
void ParseAttributes(Tokenizer& tokenizer, Node& node, std::string& token) {
  tokenizer.setWhitespace(kBlanks);
  tokenizer.setDelimiters(kAttributeDelimiters);
  RequireToken(tokenizer, token, node.name);
  while (token != "/" && token != ">") {
    const std::string attribute = token;
    tokenizer.setDelimiters("=");
    RequireToken(tokenizer, token, node.name);
    if (token != "=") RaiseParseError(tokenizer, node.name, "invalid attribute");
    tokenizer.setDelimiters("\"");
    RequireToken(tokenizer, token, node.name);
    if (token != "\"") RaiseParseError(tokenizer, node.name, "invalid attribute value");
    // Blanks belong to the value from here on, so none may be skipped; with the quote as the only
    // delimiter, "/" and ">" are kept as well.
    tokenizer.setWhitespace("");
    RequireToken(tokenizer, token, node.name);
    std::string value;
    // A quote straight away means an empty value, and it is already the closing one, so no further
    // token is taken.
    if (token != "\"") {
      value = token;
      RequireToken(tokenizer, token, node.name);  // the closing quote: nothing else can follow
    }
    // An attribute given twice keeps its last value.
    node.attributes[attribute] = std::move(value);
    tokenizer.setWhitespace(kBlanks);
    tokenizer.setDelimiters(kAttributeDelimiters);
    RequireToken(tokenizer, token, node.name);
  }
}

// The tag after "<": an element with its attributes, or an opaque "<?"/"<!" node. Leaves the last
// token ("/" or ">") in `token`.
void ParseStartTag(Tokenizer& tokenizer, Node& node, std::string& token) {
  tokenizer.setWhitespace("");
  tokenizer.setDelimiters(kNameDelimiters);
  RequireToken(tokenizer, token, "");
  // A delimiter can only be in the token when it is its first character, as the blank in "< a>" or
  // the ">" in "<>", so this catches a missing name.
  if (token.find_first_of(kNameDelimiters) != std::string::npos) {
    RaiseParseError(tokenizer, "", "invalid start tag name");
  }
  if (token[0] != '!' && token[0] != '?') {
    node.kind = NODE_ELEMENT;
    node.name = token;
    ParseAttributes(tokenizer, node, token);
    return;
  }
  node.kind = token[0] == '?' ? NODE_INSTRUCTION : NODE_DECLARATION;
  node.name = token;
  // The whitespace set is still empty, so blanks stay in the opaque text: <?xml version="1.0"?>
  // gets the name ?xml version="1.0"? and leaves ">" in the token.
  tokenizer.setDelimiters(">");
  RequireToken(tokenizer, token, node.name);
  if (token == ">") return;
  node.name += token;
  RequireToken(tokenizer, token, node.name);
}

// One node at the current position; null at the end of input or after "</" (the caller that owns
// the open element reads the rest of the end tag).
std::unique_ptr<Node> ParseNode(Tokenizer& tokenizer) {
  std::string token;
  tokenizer.setWhitespace("");
  tokenizer.setDelimiters("<");
  if (!tokenizer.getNextToken(token)) return nullptr;
  // Text made up of blanks alone, such as the indentation between tags, yields no node. Text with
  // any other character keeps its blanks, and the "<" after it is left for the next call.
  if (IsAllBlanks(token) && !tokenizer.getNextToken(token)) return nullptr;
  if (token != "<") return std::make_unique<Node>(NODE_TEXT, token);

  if (tokenizer.peekChar() == '/') {
    tokenizer.takeChar();
    return nullptr;
  }
  auto node = std::make_unique<Node>();
  ParseStartTag(tokenizer, *node, token);

  if (token == "/") {
    // Blanks count here, so "/>" must stand together: "/ >" is an invalid start tag.
    tokenizer.setWhitespace("");
    tokenizer.setDelimiters(">");
    RequireToken(tokenizer, token, node->name);
    if (token != ">") RaiseParseError(tokenizer, node->name, "invalid start tag");
    return node;
  }
  if (node->kind != NODE_ELEMENT) return node;

  // The link points at the empty pointer where the next child belongs, first firstChild and then
  // the last child's nextSibling, so children keep their input order without a walk along the
  // chain.
  std::unique_ptr<Node>* link = &node->firstChild;
  while (std::unique_ptr<Node> child = ParseNode(tokenizer)) {
    *link = std::move(child);
    link = &(*link)->nextSibling;
  }
  // The loop above also ends at the end of input; the next RequireToken then raises "unexpected
  // eof" for the unclosed element. After "</" the name must follow directly, while blanks are
  // allowed between it and ">".
  tokenizer.setWhitespace("");
  tokenizer.setDelimiters(kEndNameDelimiters);
  RequireToken(tokenizer, token, node->name);
  if (token != node->name) RaiseParseError(tokenizer, node->name, "invalid end tag");
  tokenizer.setWhitespace(kBlanks);
  tokenizer.setDelimiters(">");
  RequireToken(tokenizer, token, node->name);
  if (token != ">") RaiseParseError(tokenizer, node->name, "invalid end tag");
  return node;
}

// A text-mode read: every carriage return that stands before a line feed is dropped.
std::string TextModeContent(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text.push_back(bytes[i]);
  }
  return text;
}

}  // namespace

void Parser::parse(const std::string& fileName) {
  std::string bytes;
  if (!fs_.ReadFile(fileName, &bytes).ok()) {
    // Thrown before the old tree is touched, so an unreadable file leaves the previous nodes in
    // place.
    throw std::runtime_error("<Parser::parse> unable to open file " + fileName);
  }
  parseBytes(bytes, fileName);
}

void Parser::parseBytes(const std::string& bytes, const std::string& fileName) {
  std::istringstream input(TextModeContent(bytes));
  parse(input, fileName);
}

void Parser::parse(std::istream& input, const std::string& fileName) {
  // Frees the previous tree, so node pointers taken from it end here. If an error follows, the
  // top-level nodes completed before it remain.
  first_.reset();
  Tokenizer tokenizer(input, fileName);
  std::unique_ptr<Node>* link = &first_;
  while (std::unique_ptr<Node> node = ParseNode(tokenizer)) {
    *link = std::move(node);
    link = &(*link)->nextSibling;
  }
  // A null node means either the end of input or an end tag; with input left over it was an end
  // tag that no open element at this level owns.
  if (!tokenizer.atEnd()) RaiseParseError(tokenizer, "", "invalid xml tag");
}

}  // namespace XML
