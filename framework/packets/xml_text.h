// The forms in which the response writer puts a name or a value, already in the document's code
// page, into an XML 1.0 document, so that every conforming parser reads the response, strict ones
// included. A document's code page is the one its declaration names: 936 (GBK), 950 (BIG5) or
// 65001 (UTF-8).
//
// Stateless; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/types/qv_string.h"
#include "qvplatform/text_convert.h"

// Appends value to out as the content of an element:
//   - a C0 control byte other than TAB, LF and CR becomes "?": XML 1.0 cannot carry those
//     characters in any form (not even as character references), and "?" is the default
//     character that every code-page conversion of the system puts for a character its target
//     cannot hold, so the rest of the value, its length and the place of the loss stay;
//   - in a GBK or BIG5 document a byte that starts no whole character (a lead byte 0x81-0xFE not
//     followed by a trail byte of the code page, 0xFF, and 0x80 in BIG5) becomes "?" and the next
//     byte is read afresh, as the system's conversions do; characters are recognised by their
//     byte ranges, so one that the code page leaves to its users passes on. Text in a UTF-8
//     document comes from the UTF-8 conversion, which writes only whole characters;
//   - the value goes into a CDATA section when it holds one of < > & " ' or a line feed, and also
//     when it holds nothing but blanks, TABs and CRs, which readers drop as indentation; every
//     "]]>" of its bytes (also one starting with the trail byte of a double-byte character) is
//     split over two sections. An empty value stays empty.
// Nothing is ever written as an entity or character reference.
void AppendXmlValue(std::string& out, std::string_view value, uint32_t codePage);

// Whether AppendXmlValue appends value exactly as it stands (no CDATA section, nothing replaced).
bool IsPlainXmlValue(std::string_view value, uint32_t codePage);

// The value as AppendXmlValue writes it.
QVString XmlValueText(const QVString& value, uint32_t codePage = platform::kCodePageGbk);

// Whether text is an XML 1.0 name in a document of codePage: not empty, a first character that
// is an ASCII letter, "_", ":" or a non-ASCII name-start character of XML 1.0, and further
// characters that may also be digits, "-", ".", U+00B7 or the other name characters. A name that
// is not made of whole characters of the code page, or that holds U+FFFD (what the conversions put
// for a broken character), is none. Every ASCII byte must also be a name byte in its own right,
// the trail byte of a double-byte character too ("\xC6\x7B" holds "{" to a reader that takes a
// GBK or BIG5 document byte by byte, as pugixml does), so that every reader finds the name where
// the writer put it.
bool IsXmlName(std::string_view text, uint32_t codePage = platform::kCodePageGbk);
