// An in-memory chart canvas: a pixel raster with the canvas's drawing rules, and a record of the
// texts written.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "manager/monitoring/stats/chart_canvas.h"

// Text leaves no pixels on the raster, so tests check labels through these records of position,
// wording and style.
struct WrittenText {
  int x;
  int y;
  std::string text;
  ChartTextStyle style;
};

class RasterCanvas : public ChartCanvas {
 public:
  // Pixels start as 0, which is also what Pixel() returns outside the raster.
  RasterCanvas(int width, int height, ChartColor parent = 0xF0F0F0)
      : width_(width), height_(height), parent_(parent), pixels_(width * height, 0) {}

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  ChartColor ParentColor() const override { return parent_; }
  void FillRect(int left, int top, int right, int bottom, ChartColor color) override {
    // Right and bottom are exclusive: a fill from (0, 0) to (3, 2) sets the six pixels with x 0 to
    // 2 and y 0 to 1.
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) SetPixel(x, y, color);
  }
  void FrameRect(int left, int top, int right, int bottom, ChartColor color) override {
    // The border is one pixel thick and lies within the same exclusive bounds, hence the - 1 on
    // the far sides.
    for (int x = left; x < right; ++x) {
      SetPixel(x, top, color);
      SetPixel(x, bottom - 1, color);
    }
    for (int y = top; y < bottom; ++y) {
      SetPixel(left, y, color);
      SetPixel(right - 1, y, color);
    }
  }
  ChartColor Pixel(int x, int y) const override {
    return Inside(x, y) ? pixels_[y * width_ + x] : 0;
  }
  void SetPixel(int x, int y, ChartColor color) override {
    // Drawing outside the raster is dropped, so callers need no clipping of their own.
    if (Inside(x, y)) pixels_[y * width_ + x] = color;
  }
  // Bresenham's line without its end point.
  void Line(int x0, int y0, int x1, int y1, ChartColor color) override {
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    // dy is held negative, so one error term serves both axes. From (0, 0) to (4, 2) it starts at
    // 4 - 2 = 2, and the pixels set are (0, 0), (1, 1), (2, 1) and (3, 2). Equal end points draw
    // nothing.
    int error = dx + dy;
    while (x0 != x1 || y0 != y1) {
      SetPixel(x0, y0, color);
      // Taken once before either step, so that both tests see the same error and a diagonal move
      // can happen in one round.
      const int twice = 2 * error;
      if (twice >= dy) {
        error += dy;
        x0 += sx;
      }
      if (twice <= dx) {
        error += dx;
        y0 += sy;
      }
    }
  }
  void Text(int x, int y, const std::string& text, const ChartTextStyle& style) override {
    texts.push_back({x, y, text, style});
  }

  // The rows of column x that hold the colour, top first.
  std::vector<int> RowsOf(int x, ChartColor color) const {
    std::vector<int> rows;
    for (int y = 0; y < height_; ++y)
      if (Pixel(x, y) == color) rows.push_back(y);
    return rows;
  }

  std::vector<WrittenText> texts;

 private:
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  int width_;
  int height_;
  ChartColor parent_;
  std::vector<ChartColor> pixels_;
};
