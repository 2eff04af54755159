// The run-status chart's canvas (manager/monitoring/stats/chart_canvas.h) over the picture of the
// main form's image lineChart: the chart draws with the component layer's canvas (QPainter), and
// reads its own pixels back when it rescales.
//
// Threads: the main thread.
#pragma once

#include "manager/monitoring/stats/chart_canvas.h"
#include "vcl/std_controls.h"

namespace manager {

class ImageChartCanvas final : public ChartCanvas {
 public:
  // image: the chart's image (not owned); parent_color: the colour around the page (0xRRGGBB).
  ImageChartCanvas(vcl::TImage& image, ChartColor parent_color)
      : image_(image), parent_color_(parent_color) {}

  int Width() const override;
  int Height() const override;
  ChartColor ParentColor() const override { return parent_color_; }
  void FillRect(int left, int top, int right, int bottom, ChartColor color) override;
  void FrameRect(int left, int top, int right, int bottom, ChartColor color) override;
  ChartColor Pixel(int x, int y) const override;
  void SetPixel(int x, int y, ChartColor color) override;
  void Line(int x0, int y0, int x1, int y1, ChartColor color) override;
  void Text(int x, int y, const std::string& text, const ChartTextStyle& style) override;

 private:
  vcl::TImage& image_;
  ChartColor parent_color_;
};

}  // namespace manager
