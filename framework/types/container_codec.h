// The container text codec: a string list, a record (map from name to value) and a record list
// as one text and back. Structured values cross the global store in these forms, and both sides
// of the store read and write identical text.
//
// Forms, with the framework's separators " ;" between fields or items and CR LF between records:
//   list text         item ;item            (with trailing: item ;item ;)
//   record text       A=1 ;B=2              fields in key order; keys are not escaped
//   record list text  A=1 ;B=2 CR LF A=3 CR LF    every record followed by the record separator
//   with header       #V=1 CR LF A=2 CR LF
// Values are escaped by EscapeLineBreaks and restored by RestoreLineBreaks; nothing else is
// escaped, so a value holding the separator is cut there when read back.
//
// The readers accept every text and skip what does not fit. An empty separator does not split:
// the whole text is one piece. All functions are re-entrant and keep no state.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

using CodecStringList = std::vector<std::string>;
using CodecRecord = std::map<std::string, std::string>;
using CodecRecordList = std::vector<CodecRecord>;

// The escaped items joined by separator; with trailing, one more separator after the last item
// (the empty list then gives the separator alone).
std::string VectorToString(const CodecStringList& items, const std::string& separator,
                           bool trailing);

// key "=" escaped value for every field in key order, joined by separator; with trailing, one
// more separator at the end (also for an empty record).
std::string MapToString(const CodecRecord& record, const std::string& separator, bool trailing);

// Every record's text (without trailing separator) followed by recordSeparator.
std::string VecMapToString(const CodecRecordList& records, const std::string& fieldSeparator,
                           const std::string& recordSeparator);

// Appends the lines of text to lines (which is not emptied): every LF ends a line, a CR directly
// before it is dropped, and the bytes after the last LF form a last line even when there are
// none. An empty text appends nothing. Markers are not restored.
void SplitLines(const std::string& text, CodecStringList& lines);

// The pieces of text between separators, unrestored; n separators give n + 1 pieces, empty ones
// included, and the empty text gives one empty piece.
CodecStringList CutText(std::string_view text, std::string_view separator);

// The fields of text: pieces as CutText; a piece that is empty, begins with ";" or "#", or holds
// no "=" is skipped; otherwise the key is the bytes before the first "=" and the value the bytes
// after it, untrimmed and unrestored; a later key overwrites an earlier one.
CodecRecord ReadRawFields(std::string_view text, std::string_view separator);

// items becomes the pieces of CutText, each restored.
void StringToVector(const std::string& text, const std::string& separator, CodecStringList& items);

// record becomes the fields of ReadRawFields, each value restored.
void StringToMap(const std::string& text, CodecRecord& record, const std::string& separator);

// records becomes one record per non-empty piece of text cut at recordSeparator, each read by
// StringToMap (a piece without fields gives an empty record).
void StringToVecMap(const std::string& text, CodecRecordList& records,
                    const std::string& fieldSeparator, const std::string& recordSeparator);

// As StringToVecMap, but a text beginning with "#" carries a header record up to the first
// recordSeparator; when that separator is missing, header and records stay empty.
void StringToVecMapEx(const std::string& text, CodecRecordList& records, CodecRecord& header,
                      const std::string& fieldSeparator, const std::string& recordSeparator);

// Index of the first record that has the field key and whose value equals value (exact) or
// contains it (not exact; the empty value is in every text); -1 when none.
int FindInVecMap(const CodecRecordList& records, const std::string& key, const std::string& value,
                 bool exact);

// The first key, in key order, whose value equals value; empty when none.
std::string FindKeyByValue(const CodecRecord& record, const std::string& value);

// Appends a copy of every record of more, in order.
void AppendVecMap(CodecRecordList& records, const CodecRecordList& more);

// The value of key without inserting it; empty when absent.
std::string GetMapValue(const CodecRecord& record, const std::string& key);
