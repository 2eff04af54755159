// Checks of a request packet before it travels as record text (fields name "=" value joined by
// " ;", records one per line, line breaks inside values written as markers). A value that holds
// the field separator " ;" would be read back as further fields of its record, and a value that
// holds a line-break marker would come back with a line break the caller never wrote: the host
// would act on fields that were never sent. Such packets are refused before anything is sent, as
// are packets with a value that is not legal host text.
//
// Section and field names come from the code, not from outside input, and are not examined.
// Stateless and re-entrant.
#pragma once

#include <optional>
#include <string>

class QVIniPlus;
class TIniPlus;

// The field whose value breaks the record text.
struct RecordTextBreak {
  std::string section;
  std::string name;
};

// True when the value holds " ;" or one of the markers "<+Rx7Ytsc/>", "<+Nx7Ytsc/>".
bool BreaksRecordText(const std::string& value);

// The first such field, visiting sections in name order, records in order and fields in name
// order; none when every value is safe.
std::optional<RecordTextBreak> FindRecordTextBreak(const QVIniPlus& packet);
std::optional<RecordTextBreak> FindRecordTextBreak(const TIniPlus& packet);

// The first field value of the packet, in the same order, that is not legal host text
// (IsLegalText of text/host_text_checks.h); empty when every value is legal.
std::string FindIllegalValue(const QVIniPlus& packet);
