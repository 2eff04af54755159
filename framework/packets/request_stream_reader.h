// The streaming request reader: one pass over the bytes of a request in its usual form, building
// the packet as it goes, with no document tree. It takes a text only where it knows that the tree
// reader (request_tree_reader.h) reads the same text to the same packet and encoding:
//   - an optional UTF-8 byte-order mark, then at the very start "<?xml" and its attributes (ASCII
//     names, values in either quote without "&", "<", "?", TAB, CR or LF), ended by "?>";
//   - blanks, TABs, CRs and LFs, the root element "ZRTSDKPGK" with section elements, and field
//     elements below those, then nothing but the same blanks up to the end;
//   - elements with or without attributes (values without "<"), empty or not; in a field element,
//     text with the five entities and character references up to U+10FFFF, and CDATA sections.
// It leaves to the tree reader, with packet and encoding untouched, every other text: one that is
// not well-formed or breaks the shape rules (the tree reader words the error), and one that holds
// a comment, a processing instruction, a DOCTYPE, a NUL byte, a reference to U+0000 or beyond
// U+10FFFF, or a declaration that pugixml's encoding guess might read as Latin-1.
//
// Stateless; any thread.
#pragma once

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_string.h"

// True when the reader took the text: packet and encoding are then set as ParseRequestXml sets
// them. False, nothing changed, when the text is left to the tree reader.
bool ReadUsualRequest(const QVString& text, QVIniPlus& packet, int& encoding);
