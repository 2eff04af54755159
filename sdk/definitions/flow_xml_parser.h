// FlowxmlParser: the reader of a flow definition file's decrypted text, an XML document, into a
// RequestDefinition.
//
// The text is read as UTF-8 up to its first zero byte, so text in code page 936 passes through
// byte for byte and a declared encoding is ignored; attributes are never read, every value is the
// unchanged text of an element (empty for an element without text or with white space only).
//
// Document: REQUEST (its children -> m_mapRequest) holding RESUME (-> m_mapResume), NEXT_REQUEST
// (-> m_mapNextRequest), INTERFACEDEF_IN and INTERFACEDEF_OUT. Each interface list starts at the
// first INTERFACE element and takes it and every element after it, whatever its name, as one
// interface record. The containers of an interface (FLDDEF of FLDDEF_ITEM, TRANSFORMDEF of
// TRANSFORM_ITEM, DEFAULT_VALUE_DEF of DEFAULT_ITEM, VALUE_CHECK_DEF of CHECK_ITEM; output
// interfaces only TRANSFORMDEF and DEFAULT_VALUE_DEF) give one group each, in interface order:
// the items from the first element of the item name on, every later sibling included. A container
// without items gives an empty group, and only interface records give groups, so that every
// group reaches the interface it was read from (RequestDefinition::BuildInterfaceDefinitions
// matches them by position).
//
// Stateless and re-entrant; the definition belongs to the calling thread while it is filled.
#pragma once

#include <string>

#include "sdk/definitions/request_definition.h"

// Fills definition (made empty by the caller) from text. False with error set when definition is
// null ("[FlowxmlParser] RequestDefinition object can't be null.") or the text is not a well-formed
// document ("[FlowxmlParser] Load flowxml error:" followed by the XML parser's description), the
// definition then untouched. A document without the expected elements gives empty members and
// true.
bool FlowxmlParser(const std::string& text, RequestDefinition* definition, std::string& error);
