/*
 * Plots request totals as line segments straight into an image and reads its own pixels back when
 * the scale has to grow. AddSample turns totals into increments, then opens a new page, rescales
 * or clears the legend where needed, and draws the segments last, because the earlier steps settle
 * the positions and background they use. The minute offset places samples horizontally, the units
 * per pixel vertically. The caller draws the first page before the first sample; AddSample draws
 * only later ones.
 */
#include "manager/monitoring/stats/run_status.h"

#include <algorithm>
#include <cstdio>

#include "framework/common/common_helpers.h"

namespace {

std::unique_ptr<RunStatus>& InstanceSlot() {
  static std::unique_ptr<RunStatus> instance;
  return instance;
}

// "hh:nn" of a minute of the day.
std::string ClockText(int minute_of_day) {
  // Times past midnight wrap: 22:30 plus two hours is minute 1470, which becomes 30 and prints
  // "00:30". Adding 1440 before the second remainder brings a negative minute into range too.
  const int minutes = ((minute_of_day % 1440) + 1440) % 1440;
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60, minutes % 60);
  return text;
}

}  // namespace

RunStatus::RunStatus(ChartCanvas* canvas, Clock clock, Labels labels)
    : canvas_(canvas), clock_(std::move(clock)), labels_(std::move(labels)) {}

RunStatus& RunStatus::Instance() {
  std::unique_ptr<RunStatus>& slot = InstanceSlot();
  if (!slot) slot = std::make_unique<RunStatus>(nullptr);
  return *slot;
}

void RunStatus::FreeInstance() { InstanceSlot().reset(); }

std::tm RunStatus::LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

std::string RunStatus::MessageLabel(const std::string& id) { return LocalizeMessage(id, true); }

int RunStatus::SampleX(int position) const {
  return kOriginX + minute_offset_ + position * kSampleWidth;
}

int RunStatus::ValueY(int value) const {
  // Rows count downward, so a larger value gives a smaller y. On the default scale a value of 3
  // lies 21.6 pixels above row 93, at 71.4, and is cut to row 71.
  return static_cast<int>(kZeroLineY - static_cast<float>(value) / units_per_pixel_);
}

void RunStatus::WriteText(int x, int y, const std::string& text) {
  ChartTextStyle style;
  style.height = kFontHeight;
  style.color = kChartTextColor;
  style.background = kHotLightColor;
  canvas_->Text(x, y, text, style);
}

RunStatus::Box RunStatus::LegendBox(int image_width) {
  const int w = image_width - kMargin;
  return {w - 122, 18, w - 10, 55};
}

void RunStatus::SetScale(int maximum) {
  scale_maximum_ = maximum;
  // The cast keeps the fraction, about 0.139 per pixel for a maximum of 10. The maximum must not
  // be 0, since ValueY divides by this result.
  units_per_pixel_ = static_cast<float>(scale_maximum_) / kPlotHeight;
}

void RunStatus::DrawFrame() {
  if (canvas_ == nullptr) return;
  const int w = canvas_->Width() - kMargin;
  const int h = canvas_->Height() - kMargin;
  canvas_->FillRect(0, 0, canvas_->Width(), canvas_->Height(), canvas_->ParentColor());
  canvas_->FillRect(kMargin, kMargin, w, h, kHotLightColor);
  canvas_->FrameRect(kMargin + 20, kMargin + 5, w - 5, h - 20, kChartTextColor);
  // A dotted zero line (four pixels on, four off) and a tick every 30 pixels above the bottom.
  int d = 0;
  int t = 0;
  for (int x = kMargin + 20; x <= w - 6; ++x) {
    if (d < 4) canvas_->SetPixel(x, kZeroLineY, kChartTextColor);
    if (d > 6) d = 0;
    if (t == 30) {
      canvas_->SetPixel(x, h - 22, kChartTextColor);
      canvas_->SetPixel(x, h - 23, kChartTextColor);
      t = 0;
    }
    ++d;
    ++t;
  }
  const Box legend = LegendBox(canvas_->Width());
  canvas_->FrameRect(legend.left, legend.top, legend.right, legend.bottom, kChartTextColor);
  WriteText(w - 120, 20, labels_("SDKM204"));
  WriteText(w - 50, 30, labels_("SDKM205"));
  WriteText(w - 50, 40, labels_("SDKM206"));
  canvas_->Line(w - 110, 36, w - 60, 36, kSuccessColor);
  canvas_->Line(w - 110, 46, w - 60, 46, kFailureColor);
}

void RunStatus::DrawTimeAxis() {
  const std::tm now = clock_();
  const int minute = now.tm_min;
  // At 14:47 the offset is 17 and the page begins at 14:30. It is set even without an image,
  // because SampleX depends on it.
  minute_offset_ = minute >= 30 ? minute - 30 : minute;
  if (canvas_ == nullptr) return;
  const int page_start = now.tm_hour * 60 + minute - minute_offset_;
  const int y = canvas_->Height() - kMargin - kLabelYOffset;
  for (int k = 0; k <= 7; ++k) {
    WriteText(kMargin + kLabelXOffset + k * kLabelSpacing, y, ClockText(page_start + 120 * k));
  }
}

void RunStatus::DrawScale() {
  if (canvas_ == nullptr) return;
  const int x = kMargin + kScaleXOffset;
  WriteText(x, kScaleY, "0");
  WriteText(x, kScaleY - kScaleSpacing, std::to_string(scale_maximum_ / 2));
  WriteText(x, kScaleY - 2 * kScaleSpacing, std::to_string(scale_maximum_));
}

void RunStatus::MovePixel(int x, int y, ChartColor color, float old_units) {
  if (canvas_->Pixel(x, y) != color) return;
  // Erasing before setting lets a pixel whose row does not change survive. When the scale goes
  // from 10 to 12, a pixel in row 50 stands 43 above zero, shrinks to 35.8 and lands in row 57.
  canvas_->SetPixel(x, y, kHotLightColor);
  const int moved = static_cast<int>(kZeroLineY - (kZeroLineY - y) * old_units / units_per_pixel_);
  canvas_->SetPixel(x, moved, color);
}

void RunStatus::AddSample(int successes, int failures) {
  const int success_increment = successes - last_successes_;
  const int failure_increment = failures - last_failures_;
  // Totals and increments are updated even without an image, so a chart that gets its image later
  // plots one sample's increment and not the sum of those missed.
  last_successes_ = successes;
  last_failures_ = failures;
  const int previous_success = last_success_increment_;
  const int previous_failure = last_failure_increment_;
  last_success_increment_ = success_increment;
  last_failure_increment_ = failure_increment;
  if (canvas_ == nullptr) return;

  if (SampleX(sample_index_) > canvas_->Width() - kLimit) {
    DrawFrame();
    DrawTimeAxis();
    const int largest =
        std::max({success_increment, failure_increment, previous_success, previous_failure});
    SetScale(largest > kDefaultScale ? largest : kDefaultScale);
    DrawScale();
    sample_index_ = 1;
    legend_shown_ = true;
  }

  // The top limit is 82 pixels above zero, but the scale maximum only 72, so a value may pass the
  // maximum slightly: on scale 10, 11 rises 79.2 pixels and stays, while 12 rises 86.4 and forces
  // a new scale.
  const auto above_top = [this](int value) {
    return kLimit + 1 > kZeroLineY - static_cast<float>(value) / units_per_pixel_;
  };
  if (above_top(success_increment) || above_top(failure_increment)) {
    const float old_units = units_per_pixel_;
    SetScale(std::max(success_increment, failure_increment));
    DrawScale();
    for (int x = kOriginX; x <= SampleX(sample_index_) - 1; ++x) {
      // The scale only grows here, so pixels move down into rows already visited; going upward
      // from the zero line, none is moved twice.
      for (int y = kZeroLineY; y >= kLimit + 1; --y) {
        MovePixel(x, y, kSuccessColor, old_units);
        MovePixel(x, y, kFailureColor, old_units);
      }
    }
  }

  const int w = canvas_->Width() - kMargin;
  // The legend is cleared before the segment that reaches it is drawn; clearing afterwards would
  // wipe the end of that segment.
  if (legend_shown_ && SampleX(sample_index_) > w - 124) {
    const Box legend = LegendBox(canvas_->Width());
    canvas_->FillRect(legend.left, legend.top, legend.right, legend.bottom, kHotLightColor);
    legend_shown_ = false;
  }

  PlotSegment(previous_failure, failure_increment, kFailureColor);
  PlotSegment(previous_success, success_increment, kSuccessColor);
  ++sample_index_;
}

void RunStatus::PlotSegment(int from, int to, ChartColor color) {
  // The success increment falls below zero when requests counted as received in one sample are
  // answered with an error in the next: such a sample had no success.
  int x0 = SampleX(sample_index_ - 1);
  int x1 = SampleX(sample_index_);
  int y0 = ValueY(std::max(from, 0));
  int y1 = ValueY(std::max(to, 0));
  // The line's end point is not drawn: it may lie on the frame's right edge, not past it.
  const int edge = canvas_->Width() - kMargin - 6;
  if (x1 > edge && x1 > x0) {
    // The line is shortened along its slope, so y1 is computed while x1 still holds the full end:
    // from (880, 93) to (890, 21) with the edge at 889, the end row becomes 29.
    y1 = y0 + (y1 - y0) * (edge - x0) / (x1 - x0);
    x1 = edge;
  }
  canvas_->Line(x0, y0, x1, y1, color);
}
