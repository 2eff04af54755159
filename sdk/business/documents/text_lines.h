// The fixed-length text records of the bank's SWIFT replies (fields SWFTXT and a length field):
// each record gives its first L characters, a shorter text being put behind blanks so that it is
// L + 1 characters long before the cut. The message downloads and the SWIFT text query join the
// records the same way.
#pragma once

#include <string>

#include "framework/types/qv_property_vector.h"
#include "framework/types/qv_string.h"

namespace documents {

// The longest line a record may ask for: far beyond any SWIFT line, and small enough that the
// padding of a wild length cannot exhaust memory.
inline constexpr int kMostLineLength = 1 << 20;

// The first length characters of text after the padding (all of text when length is negative);
// length must not exceed kMostLineLength.
std::string FixedLengthLine(const std::string& text, int length);

// Appends the lines of all records to joined, in record order without separators; lengthField
// names the field that holds each record's length (read as QVString::ToInt reads it). False with
// the error text set when a length exceeds kMostLineLength.
bool JoinTextLines(const QVPropertyVector& records, const char* lengthField, std::string& joined,
                   QVString& error);

}  // namespace documents
