// The confirmation text that a key of types 7 to 9 shows before it signs: a template of the
// signing definitions ("SIGNDEF.INI", one section per transaction, key "MSG_" + language code)
// filled with values of the request.
//
// Template: the four characters backslash, "r", backslash, "n" stand for CR LF; each tag
// "<" operation ":" section ":" field ">" stands for a value of the request, read from the
// request package as a reply view (interfaces with numbered records of fields):
//   KEY  the field's value in the first record of the section (a missing interface, field or
//        record fails with the package's text, QVCM144 to QVCM147)
//   CUN  the number of records of the section in decimal (0 when absent; no field read)
//   SUM  the sum of the field's values over the section's records, each read as a decimal
//        number, with two decimals
//   any other operation: the empty text
// A tag with fewer than three parts reads its missing parts as empty. An unmatched "<" and what
// follows it stay as written.
#pragma once

#include <string>

#include "comm/records/host_pkg_opr.h"
#include "comm/text/key_value_text.h"

namespace qvcom {

// The template of the section for the language code ("CN", "ZH", "EN"): "MSG_" + code, falling
// back to "MSG_CN" when the section lacks it; the text with its tags evaluated on the view.
std::string FormatConfirmMessage(const TextMap& signDefinition, const CHostPkgOpr& view,
                                 const std::string& languageCode);

// The value of one tag (the text between "<" and ">").
std::string EvalMessageTag(const CHostPkgOpr& view, const std::string& tag);

}  // namespace qvcom
