// Cuts a character stream into tokens under a whitespace set (skipped before a token) and a
// delimiter set (characters that are tokens of their own and end any other token). The parser
// changes both sets from step to step. Lives only during one parse; borrows its stream.
#pragma once

#include <istream>
#include <string>
#include <string_view>

namespace XML {

inline constexpr std::string_view kBlanks = " \t\n\r";

class Tokenizer {
 public:
  // At construction the whitespace set is blank, tab, line feed and carriage return, and the
  // delimiter set is empty.
  Tokenizer(std::istream& input, std::string fileName)
      : fileName_(std::move(fileName)), input_(input), whitespace_(kBlanks) {}

  // Skips whitespace, then reads one delimiter, or the characters up to the next whitespace or
  // delimiter character (which is left in the stream). True when the token is not empty.
  bool getNextToken(std::string& token);

  void setWhitespace(std::string_view characters) { whitespace_ = characters; }
  void setDelimiters(std::string_view characters) { delimiters_ = characters; }

  // The next character without taking it, or EOF.
  int peekChar() { return input_.peek(); }
  // Takes one character (counting a line feed).
  void takeChar();
  bool atEnd() { return input_.peek() == std::char_traits<char>::eof(); }

  // The number of the line being read, from 1: every line feed taken counts, once.
  int line() const { return line_; }
  const std::string& fileName() const { return fileName_; }

 private:
  int line_ = 1;
  std::string fileName_;
  std::istream& input_;
  std::string whitespace_;
  std::string delimiters_;
};

}  // namespace XML
