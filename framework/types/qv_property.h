// QVProperty: one record, a set of named text fields kept in byte-wise order of their names
// (unsigned bytes, a prefix first), in one sorted block (see qv_flat_map.h: inserting or erasing a
// field invalidates references to the others). It crosses modules as its record text, items of name
// "=" value separated by " ;" (A=1 ;B=2), in which line breaks inside values are written as markers
// (see line_break_markers.h) so that a table can hold one record per line.
//
// Other code uses the map operations directly; note that operator[] adds an absent field, while
// the operations below never add a field unless they say so. A record belongs to one thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/types/qv_flat_map.h"
#include "framework/types/qv_map.h"
#include "framework/types/qv_string.h"
#include "framework/types/qv_string_vector.h"

// The direction of one sort key: 0 ascending, any other value descending.
typedef int32_t order_t;

class QVProperty : public QVFlatMap<QVString, QVString> {
 public:
  QVProperty() = default;
  // FromString(text).
  explicit QVProperty(const QVString& text);
  // FromString(text, separator).
  QVProperty(const QVString& text, const QVString& separator);

  // Empties the record and reads the record text. An item ends at " ;" (a ";" after a blank);
  // the first "=" splits name and value, both trimmed of blanks; items without a name or "=" are
  // skipped; markers in values are restored; a later name wins. Always 0.
  int FromString(const QVString& text);

  // Reads text split at separator (no empty pieces; CR LF or LF split lines). Pieces are trimmed;
  // an empty piece, a piece without "=" or with an empty name is skipped; the value is restored,
  // then trimmed. Returns the number of skipped pieces, or -1 with the record unchanged when text
  // or separator is empty.
  int FromString(const QVString& text, const QVString& separator);

  // The fields in name order, separator between them (and after the last with trailing), each as
  // name "=" value (withKeys) or value alone; values holding LF are escaped. The record text the
  // system exchanges is ToString(" ;", false, true).
  QVString ToString(const std::string& separator, bool trailing, bool withKeys) const;

  bool ContainsKey(const QVString& key) const;
  // True when every field named in keys is present (also for an empty list).
  bool ContainsKeys(const QVStringVector& keys) const;
  // The field's value; the empty text for an absent field, which is not added.
  QVString GetValue(const QVString& key) const;

  // Sets every field of other into this record; fields of the same name are overwritten.
  void Merge(const QVProperty& other);
  void Merge(const QVMap<QVString, QVString>& other);

  // Orders this record against other by the fields named in keys, one direction per key:
  // 2 this belongs before other, 0 after it, 1 equal under the keys, 3 not comparable (keys
  // empty, keys and orders of different length, or a field missing in either record). Values are
  // compared as text, byte by byte.
  int Compare(const QVStringVector& keys, const std::vector<order_t>& orders,
              const QVProperty& other) const;
};

// Calls visit(name, value) for every item of one record text, in order: an item ends at each ";"
// directly behind a blank (that blank is not part of the item; a ";" at the very start is an
// ordinary byte); the first "=" splits name and value, both trimmed of blanks (0x20 only); an
// item without "=" or without a name gives nothing. Values keep their line-break markers.
template <class Visit>
void ForEachRecordItem(std::string_view text, Visit&& visit) {
  const auto trim = [](std::string_view part) {
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    return part;
  };
  size_t itemStart = 0;
  while (itemStart < text.size()) {
    size_t itemEnd = text.size();
    size_t next = text.size();
    for (size_t semi = text.find(';', itemStart); semi != std::string_view::npos;
         semi = text.find(';', semi + 1)) {
      if (semi > 0 && text[semi - 1] == ' ') {
        itemEnd = semi - 1;
        next = semi + 1;
        break;
      }
    }
    const std::string_view item = text.substr(itemStart, itemEnd - itemStart);
    const size_t eq = item.find('=');
    if (eq != std::string_view::npos) {
      const std::string_view name = trim(item.substr(0, eq));
      if (!name.empty()) visit(name, trim(item.substr(eq + 1)));
    }
    itemStart = next;
  }
}
