/*
 * Forwards every append to one chunk chain, so cost and growth are the chain's; text becomes
 * contiguous only in ToString.
 */
#include "framework/types/qv_string_buffer.h"

QVStringBuffer::QVStringBuffer(int firstSize, int stepSize) : chain_(firstSize, stepSize) {}

void QVStringBuffer::Append(char ch) { chain_.Append(ch); }

void QVStringBuffer::Append(const std::string& text) { chain_.Append(text.data(), text.size()); }

void QVStringBuffer::operator+=(const std::string& text) { Append(text); }

QVStringBuffer& QVStringBuffer::operator<<(const std::string& text) {
  Append(text);
  return *this;
}

int QVStringBuffer::GetLength() const { return static_cast<int>(chain_.Length()); }

QVString QVStringBuffer::ToString() const {
  // Takes its full length first, because CopyTo writes through a bare pointer and cannot enlarge
  // the string.
  QVString text(chain_.Length(), '\0');
  chain_.CopyTo(text.data());
  return text;
}

void QVStringBuffer::Clear() { chain_.Clear(); }
