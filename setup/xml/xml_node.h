// One node of the installer's XML tree and the look-ups every part of the installer uses.
//
// A node owns its first child and its next sibling, so destroying a node destroys its subtree and
// every node after it in its sibling chain; the chain is destroyed in a loop, so a long list of
// siblings does not nest calls. Names compare exactly, byte for byte. Nodes handed out by the
// look-ups stay valid while the tree that owns them lives. Not thread-safe; one owner at a time.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace XML {

enum NodeKind : int {
  NODE_INSTRUCTION = 0,  // "<?" ... ">"
  NODE_DECLARATION = 1,  // "<!" ... ">": comments, document-type lines
  NODE_ELEMENT = 2,
  NODE_TEXT = 3,
};

// Attribute names to values, ordered byte-wise by name.
using AttributeMap = std::map<std::string, std::string>;

class Node {
 public:
  Node() = default;
  Node(NodeKind kind, std::string name) : kind(kind), name(std::move(name)) {}
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // The attribute's value, or the empty text when the node has none of that name.
  std::string getAttribute(std::string_view attribute) const;
  // The name of the first child of kind NODE_TEXT (its text as written), or the empty text.
  std::string getText() const;
  // The first child of any kind whose name equals `childName`, or null.
  Node* getChild(std::string_view childName) const;
  // This node when its name equals `siblingName`, else the first following sibling that does,
  // else null.
  Node* findSibling(std::string_view siblingName);
  // Whether any child is an element.
  bool hasElementChildren() const;
  // From the name of every child (of every kind, in order) to a copy of its attributes; of
  // several children of one name the last one wins.
  std::map<std::string, AttributeMap> childAttributeMap() const;

  NodeKind kind = NODE_ELEMENT;
  // Element: the tag name. Instruction or declaration: everything between "<" and the first ">".
  // Text: the characters exactly as they stand in the input.
  std::string name;
  AttributeMap attributes;
  std::unique_ptr<Node> firstChild;
  std::unique_ptr<Node> nextSibling;
};

}  // namespace XML
