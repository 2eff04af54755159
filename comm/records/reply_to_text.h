// The reply of a text host call: the fixed-width reply package turned into the caller's text, or
// the host's error. Handing the text to the caller (a new buffer of its length plus one byte,
// zero-filled) is the calling export's job.
#pragma once

#include <string>

#include "comm/records/field_definition_table.h"

namespace qvcom {

// Parses the reply package with the thread's field definitions. A reply with an error code
// raises TException with the host's message (the field ERRMSG of record 0 of "$ERRORMSG$");
// otherwise returns CHostPkgOpr::ToText(base64). Packing and parsing failures are those of
// CHostPkgOpr.
std::string ReplyToText(const std::string& package, const FieldDefinitionTable& definitions,
                        bool base64);

}  // namespace qvcom
