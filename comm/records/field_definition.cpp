/*
 * Splits a definition text at its "&" into a field's place, type and pad, and checks such a place
 * against a record's length.
 */
#include "comm/records/field_definition.h"

#include <cstdint>

#include "comm/records/record_messages.h"
#include "framework/types/str_util.h"

namespace qvcom {

bool FieldDefinition::FitsIn(size_t recordLength) const {
  // Negatives are ruled out before the casts, which would make them huge; the 64-bit sum cannot
  // overflow.
  return offset >= 0 && length >= 0 &&
         static_cast<uint64_t>(offset) + static_cast<uint64_t>(length) <= recordLength;
}

FieldDefinition ParseFieldDefinition(const std::string& text) {
  const size_t ampersand = text.find('&');
  if (ampersand == std::string::npos) ThrowRecordError(kBadDefinition, text);
  FieldDefinition definition;
  definition.offset = StrUtil::ToInt(text.substr(0, ampersand));
  definition.length = StrUtil::ToInt(text.substr(ampersand + 1));
  // Steps over the length's digits: in "20&12F2" rest stops at "F", and "2" becomes the pad.
  size_t rest = ampersand + 1;
  while (rest < text.size() && text[rest] >= '0' && text[rest] <= '9') ++rest;
  if (rest < text.size()) definition.type = text[rest];
  if (rest + 1 < text.size()) definition.pad = text[rest + 1];
  return definition;
}

}  // namespace qvcom
