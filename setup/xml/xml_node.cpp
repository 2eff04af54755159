/*
 * Walks the first-child and next-sibling links to answer look-ups by name or kind. Each look-up
 * scans one level only and never descends into grandchildren. A text node keeps its characters in
 * its name, so it can match a searched name too.
 */
#include "setup/xml/xml_node.h"

namespace XML {

// Each step takes the following sibling out of a node before that node is freed, so its own
// destructor finds an empty chain and returns at once. Children are still freed by nested calls,
// one level per depth of the tree.
Node::~Node() {
  // Unlink the chain of siblings and free it one node at a time.
  std::unique_ptr<Node> next = std::move(nextSibling);
  while (next) next = std::move(next->nextSibling);
}

std::string Node::getAttribute(std::string_view attribute) const {
  const auto found = attributes.find(std::string(attribute));
  return found == attributes.end() ? std::string() : found->second;
}

std::string Node::getText() const {
  for (const Node* child = firstChild.get(); child != nullptr; child = child->nextSibling.get()) {
    if (child->kind == NODE_TEXT) return child->name;
  }
  return {};
}

Node* Node::getChild(std::string_view childName) const {
  for (Node* child = firstChild.get(); child != nullptr; child = child->nextSibling.get()) {
    if (child->name == childName) return child;
  }
  return nullptr;
}

Node* Node::findSibling(std::string_view siblingName) {
  for (Node* node = this; node != nullptr; node = node->nextSibling.get()) {
    if (node->name == siblingName) return node;
  }
  return nullptr;
}

bool Node::hasElementChildren() const {
  for (const Node* child = firstChild.get(); child != nullptr; child = child->nextSibling.get()) {
    if (child->kind == NODE_ELEMENT) return true;
  }
  return false;
}

std::map<std::string, AttributeMap> Node::childAttributeMap() const {
  std::map<std::string, AttributeMap> map;
  for (const Node* child = firstChild.get(); child != nullptr; child = child->nextSibling.get()) {
    map[child->name] = child->attributes;
  }
  return map;
}

}  // namespace XML
