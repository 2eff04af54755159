/*
 * Draws charts on the canvas of a TImage. Colours go through SwapRgb on the way in and again when
 * read back, so callers see their own byte order. Each drawing call sets the pen, brush or font it
 * uses, because the canvas is shared and keeps the last settings.
 */
#include "manager/forms/mainform/image_chart_canvas.h"

namespace manager {

using vcl::SwapRgb;

int ImageChartCanvas::Width() const { return const_cast<vcl::TImage&>(image_).Canvas().Width(); }

int ImageChartCanvas::Height() const { return const_cast<vcl::TImage&>(image_).Canvas().Height(); }

void ImageChartCanvas::FillRect(int left, int top, int right, int bottom, ChartColor color) {
  vcl::TCanvas& canvas = image_.Canvas();
  canvas.Brush().Style = vcl::TBrushStyle::bsSolid;
  canvas.Brush().Color = SwapRgb(color);
  canvas.FillRect(left, top, right, bottom);
}

void ImageChartCanvas::FrameRect(int left, int top, int right, int bottom, ChartColor color) {
  // Right and bottom are exclusive. LineTo leaves out its end point, which the next line then
  // draws, so 0, 0, 3, 3 gives four lines of two pixels.
  if (right <= left || bottom <= top) return;
  Line(left, top, right - 1, top, color);
  Line(right - 1, top, right - 1, bottom - 1, color);
  Line(right - 1, bottom - 1, left, bottom - 1, color);
  Line(left, bottom - 1, left, top, color);
}

ChartColor ImageChartCanvas::Pixel(int x, int y) const {
  const vcl::TColor color = const_cast<vcl::TImage&>(image_).Canvas().Pixel(x, y);
  // 0xFFFFFFFF is the GDI answer for a point outside the canvas; it is reported as 0.
  return color == 0xFFFFFFFF ? 0 : SwapRgb(color);
}

void ImageChartCanvas::SetPixel(int x, int y, ChartColor color) {
  image_.Canvas().SetPixel(x, y, SwapRgb(color));
}

void ImageChartCanvas::Line(int x0, int y0, int x1, int y1, ChartColor color) {
  vcl::TCanvas& canvas = image_.Canvas();
  canvas.Pen().Color = SwapRgb(color);
  canvas.Pen().Width = 1;
  canvas.MoveTo(x0, y0);
  canvas.LineTo(x1, y1);
}

void ImageChartCanvas::Text(int x, int y, const std::string& text, const ChartTextStyle& style) {
  vcl::TCanvas& canvas = image_.Canvas();
  // A negative height asks for the character height without internal leading.
  canvas.Font().SetHeight(-style.height);
  canvas.Font().SetColor(SwapRgb(style.color));
  canvas.Font().SetCharset(static_cast<uint8_t>(style.charset));
  canvas.Brush().Style = vcl::TBrushStyle::bsSolid;
  canvas.Brush().Color = SwapRgb(style.background);
  canvas.TextOut(x, y, text);
}

}  // namespace manager
