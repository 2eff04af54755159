/*
 * Holds a font's name, size, charset, style and colour, and calls OnChange after a real change.
 * Setting a value already held does nothing, so a handler may set it again without a loop. The
 * size in points is what is stored; the height is worked out from it.
 */
#include "vcl/font.h"

#include <cmath>

namespace vcl {
namespace {
constexpr int kPixelsPerInch = 96;
}

void TFont::SetName(std::string name) {
  if (name == name_) return;
  name_ = std::move(name);
  Changed();
}

void TFont::SetSize(int points) {
  if (points == size_) return;
  size_ = points;
  Changed();
}

// Windows keeps the character height: Height = -Size * 96 / 72, rounded.
int TFont::Height() const {
  // Size 8 gives 10.67, rounded to 11, so the height is -11.
  return -static_cast<int>(std::lround(size_ * static_cast<double>(kPixelsPerInch) / 72));
}

void TFont::SetHeight(int height) {
  // The sign is ignored: -11 and 11 both give 8.25, stored as size 8.
  SetSize(static_cast<int>(std::lround(std::abs(height) * 72.0 / kPixelsPerInch)));
}

void TFont::SetCharset(uint8_t charset) {
  if (charset == charset_) return;
  charset_ = charset;
  Changed();
}

void TFont::SetStyle(TFontStyles style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TFont::Assign(const TFont& other) {
  // Copies the fields directly so that OnChange fires once, not per field.
  if (*this == other) return;
  name_ = other.name_;
  size_ = other.size_;
  charset_ = other.charset_;
  style_ = other.style_;
  color_ = other.color_;
  Changed();
}

bool TFont::operator==(const TFont& other) const {
  // OnChange takes no part in the comparison, nor does Assign copy it.
  return name_ == other.name_ && size_ == other.size_ && charset_ == other.charset_ &&
         style_ == other.style_ && color_ == other.color_;
}

void TFont::Changed() {
  if (OnChange) OnChange();
}

}  // namespace vcl
