// The drawing surface of the run-status chart: an image of a fixed size whose pixels can be read
// back (the chart keeps no list of values: rescaling moves the plotted pixels). The widget layer
// implements it on the main form's image; tests use an in-memory raster.
//
// Coordinates are pixels from the top-left corner. Rectangles exclude their right and bottom
// edges; a line excludes its end point (as the pen's LineTo does). Drawing outside the image is
// clipped; reading outside it gives 0. Main thread only.
#pragma once

#include <cstdint>
#include <string>

// Colours as 0xRRGGBB.
using ChartColor = uint32_t;

struct ChartTextStyle {
  int height = 11;  // character cell height in pixels
  ChartColor color = 0xFFFFFF;
  ChartColor background = 0;
  int charset = 134;  // GB2312
};

class ChartCanvas {
 public:
  virtual ~ChartCanvas() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // The colour of the window that holds the image (the page's surround).
  virtual ChartColor ParentColor() const = 0;
  virtual void FillRect(int left, int top, int right, int bottom, ChartColor color) = 0;
  // A one-pixel border just inside the rectangle.
  virtual void FrameRect(int left, int top, int right, int bottom, ChartColor color) = 0;
  virtual ChartColor Pixel(int x, int y) const = 0;
  virtual void SetPixel(int x, int y, ChartColor color) = 0;
  virtual void Line(int x0, int y0, int x1, int y1, ChartColor color) = 0;
  // The text's bytes in the active ANSI code page, (x, y) its top-left corner, on an opaque
  // background of the style's background colour.
  virtual void Text(int x, int y, const std::string& text, const ChartTextStyle& style) = 0;
};
