// TCanvas: drawing on a picture (the canvas of a TImage): pen lines, rectangles, brush fills,
// pixels and text. Coordinates are pixels from the top left; a rectangle's right and bottom
// are outside it, as on Windows. Text is bytes in the code page of the font's charset (134
// GB2312 -> 936, 136 BIG5 -> 950, any other -> the active code page); without a GUI application
// no font can be drawn, so text draws nothing and measures 0.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "vcl/font.h"

namespace vcl {

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
};

enum class TBrushStyle { bsSolid, bsClear };
struct TBrush {
  TColor Color = 0xFFFFFF;
  TBrushStyle Style = TBrushStyle::bsSolid;
};

class TCanvas {
 public:
  // A white picture of that size.
  TCanvas(int width, int height);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  int Width() const;
  int Height() const;
  // Makes the picture that size, white again.
  void SetSize(int width, int height);
  // Replaces the picture with a picture file's bytes; false (unchanged) when they are none.
  bool LoadFromBytes(const std::string& bytes);
  // The picture as PNG bytes.
  std::string SaveToPng() const;

  TPen& Pen() { return pen_; }
  TBrush& Brush() { return brush_; }
  TFont& Font() { return font_; }

  void MoveTo(int x, int y);
  // A line from the pen position to (x, y), the end point itself not drawn; the pen moves there.
  void LineTo(int x, int y);
  void Rectangle(int left, int top, int right, int bottom);
  void FillRect(int left, int top, int right, int bottom);
  TColor Pixel(int x, int y) const;  // 0xFFFFFFFF outside the picture
  void SetPixel(int x, int y, TColor color);
  void TextOut(int x, int y, const std::string& text);
  int TextWidth(const std::string& text) const;
  int TextHeight(const std::string& text) const;

  // Fires after every change of the picture.
  std::function<void()> OnChange;

  // The picture (a QImage) for the layer's widgets.
  const void* Image() const;

 private:
  struct Picture;
  void Changed();
  std::unique_ptr<Picture> picture_;
  TPen pen_;
  TBrush brush_;
  TFont font_;
  int pen_x_ = 0, pen_y_ = 0;
};

}  // namespace vcl
