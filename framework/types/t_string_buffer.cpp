/*
 * Forwards appends to the chunk chain, which holds all the bytes, and joins them into one string
 * on request. The store's variant turns numbers and other buffers into text first, then appends
 * that text the same way.
 */
#include "framework/types/t_string_buffer.h"

#include <cmath>
#include <limits>

#include "framework/types/text_ops.h"

TStringBuffer::TStringBuffer(int firstSize, int stepSize) : chain_(firstSize, stepSize) {}

void TStringBuffer::Init(int firstSize, int stepSize) { chain_.Init(firstSize, stepSize); }
void TStringBuffer::Release() { chain_.Release(); }
void TStringBuffer::Clear() { chain_.Clear(); }
void TStringBuffer::Append(char ch) { chain_.Append(ch); }
void TStringBuffer::Append(const std::string& text) { chain_.Append(text.data(), text.size()); }

TStringBuffer& TStringBuffer::operator<<(char ch) {
  Append(ch);
  return *this;
}

TStringBuffer& TStringBuffer::operator<<(const std::string& text) {
  Append(text);
  return *this;
}

void TStringBuffer::operator+=(const std::string& text) { Append(text); }

int TStringBuffer::GetLength() const { return static_cast<int>(chain_.Length()); }

std::string TStringBuffer::ToString() const {
  // CopyTo writes straight into the string, so it must have its full length beforehand.
  std::string text(chain_.Length(), '\0');
  chain_.CopyTo(text.data());
  return text;
}

// Redeclared to return the derived type: after a base reference, a chained number would convert to
// char and append a single byte.
TGdmStringBuffer& TGdmStringBuffer::operator<<(char ch) {
  Append(ch);
  return *this;
}

TGdmStringBuffer& TGdmStringBuffer::operator<<(const std::string& text) {
  Append(text);
  return *this;
}

TGdmStringBuffer& TGdmStringBuffer::operator<<(int32_t value) {
  Append(qv::text::Int32ToText(value));
  return *this;
}

TGdmStringBuffer& TGdmStringBuffer::operator<<(double value) {
  int32_t whole = 0;
  // NaN fails both range comparisons below and would reach the cast, which is undefined for it and
  // for values out of range.
  if (std::isnan(value)) {
    whole = 0;
  } else if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    whole = std::numeric_limits<int32_t>::max();
  } else if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    whole = std::numeric_limits<int32_t>::min();
  } else {
    whole = static_cast<int32_t>(value);  // truncates toward zero
  }
  return *this << whole;
}

TGdmStringBuffer& TGdmStringBuffer::operator<<(const TStringBuffer& other) {
  // ToString finishes its copy before the append starts, so other may be this same buffer.
  Append(other.ToString());
  return *this;
}
