// RunStatus: the main form's run-status chart. Two series, the requests answered successfully and
// those answered with an error in each ten-minute sample, over a time axis that starts at the
// last half hour and advances one pixel per minute (ten pixels per sample). The chart keeps no
// list of values: what is plotted lives in the image's pixels, and when a sample rises above the
// scale the scale grows to it and the plotted pixels move down toward the zero line. A page is
// drawn by DrawFrame, DrawTimeAxis and DrawScale; when the next sample would pass the right
// edge a new page starts (its scale the largest of the last two samples' increments when one
// passes 10, else 10), keeping the last totals so that its first segment starts at the previous
// sample's height.
//
// Threads: the main thread only (timer and form events).
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "manager/monitoring/stats/chart_canvas.h"

// The system colour of hot-tracked items (the plot area) as the default palette has it.
inline constexpr ChartColor kHotLightColor = 0x0066CC;
inline constexpr ChartColor kChartTextColor = 0xFFFFFF;
inline constexpr ChartColor kSuccessColor = 0x00FF00;
inline constexpr ChartColor kFailureColor = 0xFF0000;

class RunStatus {
 public:
  // The local time now (the time axis reads its hour and minute).
  using Clock = std::function<std::tm()>;
  // A message's text by id in the current language, without the id.
  using Labels = std::function<std::string(const std::string& id)>;

  // canvas: the image (not owned; null draws nothing).
  explicit RunStatus(ChartCanvas* canvas, Clock clock = LocalNow, Labels labels = MessageLabel);

  // The process's chart (main thread only), made when there is none; its image is set by the
  // form that shows it (SetCanvas).
  static RunStatus& Instance();
  // Deletes it; the next Instance starts again from the values of a new chart.
  static void FreeInstance();
  void SetCanvas(ChartCanvas* canvas) { canvas_ = canvas; }

  void DrawFrame();
  void DrawTimeAxis();
  void DrawScale();
  // successes, failures: the totals since the program started.
  void AddSample(int successes, int failures);

  int ScaleMaximum() const { return scale_maximum_; }
  int SampleIndex() const { return sample_index_; }
  int MinuteOffset() const { return minute_offset_; }
  bool LegendShown() const { return legend_shown_; }
  // x of a sample position on the page.
  int SampleX(int position) const;
  // y of a value on the current scale (truncated toward zero).
  int ValueY(int value) const;

  // The legend's box on an image of that width; right and bottom lie just outside its border.
  struct Box {
    int left, top, right, bottom;
  };
  static Box LegendBox(int image_width);

  static std::tm LocalNow();
  static std::string MessageLabel(const std::string& id);

  static constexpr int kOriginX = 26;
  static constexpr int kZeroLineY = 93;
  static constexpr int kMargin = 5;
  static constexpr int kLabelSpacing = 120;
  static constexpr int kLabelXOffset = 10;
  static constexpr int kLabelYOffset = 15;
  static constexpr int kFontHeight = 11;
  static constexpr int kPlotHeight = 72;
  static constexpr int kScaleXOffset = 5;
  static constexpr int kScaleY = 88;
  static constexpr int kScaleSpacing = 36;
  static constexpr int kSampleWidth = 10;
  static constexpr int kLimit = 10;
  static constexpr int kDefaultScale = 10;

 private:
  void WriteText(int x, int y, const std::string& text);
  void SetScale(int maximum);
  // Moves the plotted pixels of one colour in column x, row y, to the new scale.
  void MovePixel(int x, int y, ChartColor color, float old_units);
  // The segment of a series from the previous sample's value to this one's, inside the plot: a
  // value below zero is drawn at zero and the segment ends before the frame's right edge.
  void PlotSegment(int from, int to, ChartColor color);

  ChartCanvas* canvas_;
  Clock clock_;
  Labels labels_;
  int last_successes_ = 0;
  int last_failures_ = 0;
  int last_success_increment_ = 0;
  int last_failure_increment_ = 0;
  int scale_maximum_ = kDefaultScale;
  int sample_index_ = 1;
  int minute_offset_ = 0;
  bool legend_shown_ = true;
  float units_per_pixel_ = static_cast<float>(kDefaultScale) / kPlotHeight;
};
