// The installer's XML reader: a restricted dialect of XML (elements with double-quoted
// attributes, text kept verbatim, "<?"/"<!" nodes kept as opaque text up to the first ">", no
// entity or character references) read into a tree of XML::Node.
//
// Every error ends the parse with std::runtime_error whose text is a line feed, then
// `<XML::Parser> In "<file>", line <n>`, a line feed, the name of the node being parsed (empty
// when not known), ": " and the message ("unexpected eof", "invalid start tag name", "invalid
// attribute", "invalid attribute value", "invalid start tag", "invalid end tag", "invalid xml
// tag"); a file that cannot be opened gives "<Parser::parse> unable to open file <name>" alone.
// Text is bytes: every character the reader treats specially lies below 0x40, so the trail byte
// of a double-byte character never ends a token.
#pragma once

#include <istream>
#include <memory>
#include <string>

#include "qvplatform/file_system.h"
#include "setup/xml/xml_node.h"

namespace XML {

class Parser {
 public:
  explicit Parser(platform::FileSystem& fileSystem = platform::DefaultFileSystem())
      : fs_(fileSystem) {}

  // Reads the named file (a carriage return before a line feed is dropped, as a text-mode read
  // does) and replaces the tree with its top-level nodes. Throws std::runtime_error.
  void parse(const std::string& fileName);
  // The same over the bytes of a file already read; `fileName` names it in error texts.
  void parseBytes(const std::string& bytes, const std::string& fileName);
  // The same over a stream of text already in that form; `fileName` names it in error texts.
  void parse(std::istream& input, const std::string& fileName);

  // The first top-level node (null before a parse or for an empty document); the document is
  // its sibling chain.
  Node* firstNode() const { return first_.get(); }

 private:
  platform::FileSystem& fs_;
  std::unique_ptr<Node> first_;
};

}  // namespace XML
