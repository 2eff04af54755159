/*
 * Cuts a character stream into tokens under whitespace and delimiter sets that the caller may
 * change between calls, counting line feeds as it goes.
 */
#include "setup/xml/xml_tokenizer.h"

namespace XML {
namespace {

bool InSet(const std::string& set, int c) {
  return set.find(static_cast<char>(c)) != std::string::npos;
}

}  // namespace

void Tokenizer::takeChar() {
  if (input_.get() == '\n') ++line_;
}

// With "=" as delimiter, a=b gives a, = and b. The character that ends a token stays unread.
bool Tokenizer::getNextToken(std::string& token) {
  constexpr int kEof = std::char_traits<char>::eof();
  token.clear();
  int c = input_.peek();
  while (c != kEof && InSet(whitespace_, c)) {
    takeChar();
    c = input_.peek();
  }
  if (c == kEof) return false;
  takeChar();
  token.push_back(static_cast<char>(c));
  if (InSet(delimiters_, c)) return true;
  for (c = input_.peek(); c != kEof; c = input_.peek()) {
    if (InSet(whitespace_, c) || InSet(delimiters_, c)) break;
    takeChar();
    token.push_back(static_cast<char>(c));
  }
  return true;
}

}  // namespace XML
