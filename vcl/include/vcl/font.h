// TFont: the font of a control. Name is the face name in the active code page; Size is in
// points and Height in pixels at 96 dots an inch (negative for the character height, as
// Windows stores it), the two kept in step; Charset is Windows' charset byte (134 GB2312, 136
// BIG5), which the layer stores for the forms' localisation and does not otherwise use.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vcl {

enum TFontStyle : uint32_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint32_t;
using TColor = uint32_t;  // 0x00BBGGRR as on Windows
// A colour written 0xRRGGBB as the layer's 0x00BBGGRR; the same swap turns it back.
constexpr TColor SwapRgb(uint32_t color) {
  return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clWindowText = 0x80000008;     // a system colour: the theme's text colour
inline constexpr TColor clActiveCaption = 0x80000002;  // a system colour: the active title bar's

inline constexpr uint8_t kDefaultCharset = 1;
inline constexpr uint8_t kGb2312Charset = 134;
inline constexpr uint8_t kChineseBig5Charset = 136;

class TFont {
 public:
  const std::string& Name() const { return name_; }
  void SetName(std::string name);
  int Size() const { return size_; }
  void SetSize(int points);
  int Height() const;
  void SetHeight(int height);
  uint8_t Charset() const { return charset_; }
  void SetCharset(uint8_t charset);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  // Copies every property and fires OnChange once.
  void Assign(const TFont& other);

  bool operator==(const TFont& other) const;

  // Fires after every change.
  std::function<void()> OnChange;

 private:
  void Changed();

  std::string name_ = "Tahoma";
  int size_ = 8;
  uint8_t charset_ = kDefaultCharset;
  TFontStyles style_ = 0;
  TColor color_ = clWindowText;
};

}  // namespace vcl
