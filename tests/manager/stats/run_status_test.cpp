#include "manager/monitoring/stats/run_status.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "raster_canvas.h"

namespace {

std::tm At(int hour, int minute) {
  std::tm time{};
  time.tm_hour = hour;
  time.tm_min = minute;
  return time;
}

class RunStatusTest : public ::testing::Test {
 protected:
  // A chart on a 948 x 130 image at 14:47, with its first page drawn.
  RunStatusTest()
      : canvas_(948, 130),
        chart_(
            &canvas_, [this] { return now_; }, [](const std::string& id) { return id; }) {
    DrawPage();
  }
  void DrawPage() {
    chart_.DrawFrame();
    chart_.DrawTimeAxis();
    chart_.DrawScale();
  }
  // The texts written at the scale labels' x, in order.
  std::vector<std::string> ScaleLabels() const {
    std::vector<std::string> labels;
    for (const WrittenText& text : canvas_.texts)
      if (text.x == RunStatus::kMargin + RunStatus::kScaleXOffset) labels.push_back(text.text);
    return labels;
  }
  // The topmost row of the colour inside the plot area's columns of samples.
  int TopRow(ChartColor color) const {
    int top = 1000;
    for (int x = RunStatus::kOriginX; x < 900; ++x) {
      const std::vector<int> rows = canvas_.RowsOf(x, color);
      // The legend's lines lie right of the samples drawn here.
      if (!rows.empty() && x < 800) top = std::min(top, rows.front());
    }
    return top;
  }
  // Adds a sample of increments (s, f) over the previous totals.
  void Increments(int s, int f) {
    successes_ += s;
    failures_ += f;
    chart_.AddSample(successes_, failures_);
  }

  std::tm now_ = At(14, 47);
  RasterCanvas canvas_;
  RunStatus chart_;
  int successes_ = 0;
  int failures_ = 0;
};

TEST_F(RunStatusTest, APageStartsAtTheLastHalfHourWithTwoHourLabels) {
  EXPECT_EQ(chart_.MinuteOffset(), 17);
  std::vector<std::pair<int, std::string>> labels;
  for (const WrittenText& text : canvas_.texts) {
    if (text.y == 130 - 5 - 15) labels.push_back({text.x, text.text});
    EXPECT_EQ(text.style.height, 11);
    EXPECT_EQ(text.style.charset, 134);
    EXPECT_EQ(text.style.color, kChartTextColor);
    EXPECT_EQ(text.style.background, kHotLightColor);
  }
  const std::vector<std::pair<int, std::string>> expected = {
      {15, "14:30"},  {135, "16:30"}, {255, "18:30"}, {375, "20:30"},
      {495, "22:30"}, {615, "00:30"}, {735, "02:30"}, {855, "04:30"}};
  EXPECT_EQ(labels, expected);

  now_ = At(9, 5);
  chart_.DrawTimeAxis();
  EXPECT_EQ(chart_.MinuteOffset(), 5);
  EXPECT_EQ(canvas_.texts.back().text, "23:00");
}

TEST_F(RunStatusTest, TheFrameHasItsPlotAreaDottedZeroLineTicksAndLegend) {
  EXPECT_EQ(canvas_.Pixel(0, 0), 0xF0F0F0u);
  EXPECT_EQ(canvas_.Pixel(5, 5), kHotLightColor);
  EXPECT_EQ(canvas_.Pixel(943, 5), 0xF0F0F0u);        // W = 943 is outside the plot area
  EXPECT_EQ(canvas_.Pixel(25, 10), kChartTextColor);  // the frame's corner
  // The zero line: four pixels on from x = 25, then off until the counter restarts.
  std::string dots;
  for (int x = 25; x < 41; ++x) dots += canvas_.Pixel(x, 93) == kChartTextColor ? '#' : '.';
  EXPECT_EQ(dots, "####....###....#");
  EXPECT_EQ(canvas_.Pixel(55, 103), kChartTextColor);  // the first tick, at margin + 50
  EXPECT_EQ(canvas_.Pixel(55, 102), kChartTextColor);
  EXPECT_NE(canvas_.Pixel(54, 103), kChartTextColor);
  EXPECT_EQ(canvas_.Pixel(833, 36), kSuccessColor);  // legend lines from W - 110
  EXPECT_EQ(canvas_.Pixel(833, 46), kFailureColor);
  EXPECT_EQ(canvas_.texts[0].text, "SDKM204");
  EXPECT_EQ(ScaleLabels(), (std::vector<std::string>{"0", "5", "10"}));
}

TEST_F(RunStatusTest, TheFirstSampleCountsFromZeroAndIsDrawnFromTheStartOfThePage) {
  chart_.AddSample(7, 2);
  // Both segments start on the zero line at x = 43 (position 0) and end before x = 53, at
  // y(7) = trunc(93 - 50.4) = 42 and y(2) = trunc(93 - 14.4) = 78 (end points not drawn).
  EXPECT_EQ(canvas_.Pixel(43, 93), kSuccessColor);
  EXPECT_EQ(TopRow(kSuccessColor), 43);
  EXPECT_EQ(TopRow(kFailureColor), 79);
  EXPECT_EQ(canvas_.Pixel(53, 42), kHotLightColor);
  chart_.AddSample(7, 2);  // no new requests: both series fall back to 0
  EXPECT_EQ(canvas_.Pixel(53, 42), kSuccessColor);
  EXPECT_EQ(canvas_.Pixel(53, 78), kFailureColor);
  EXPECT_EQ(TopRow(kSuccessColor), 42);
  EXPECT_EQ(chart_.SampleIndex(), 3);
}

TEST_F(RunStatusTest, AnIncrementOf11FitsAboveTheTopLabelAnd12Rescales) {
  Increments(11, 0);
  Increments(11, 0);
  EXPECT_EQ(chart_.ScaleMaximum(), 10);
  EXPECT_EQ(TopRow(kSuccessColor), 13);  // above the top label's line, without rescaling
  EXPECT_EQ(canvas_.Pixel(58, 13), kSuccessColor);

  canvas_.texts.clear();
  Increments(12, 0);
  EXPECT_EQ(chart_.ScaleMaximum(), 12);
  EXPECT_EQ(ScaleLabels(), (std::vector<std::string>{"0", "6", "12"}));
  // The plotted pixels moved toward the zero line: y = 13 to trunc(93 - 80 * 10 / 12) = 26.
  EXPECT_EQ(canvas_.Pixel(58, 13), kHotLightColor);
  EXPECT_EQ(canvas_.Pixel(58, 26), kSuccessColor);
  // The new segment starts at the previous increment on the new scale, y(11) = 27.
  EXPECT_EQ(canvas_.Pixel(63, 27), kSuccessColor);
  EXPECT_EQ(canvas_.Pixel(73, 21), kHotLightColor);  // its end, y(12) = 21, comes next time
}

TEST_F(RunStatusTest, A948PixelPageHolds91SamplesAndTheLegendGoesOnceAndReturns) {
  now_ = At(14, 30);
  DrawPage();
  ASSERT_EQ(chart_.MinuteOffset(), 0);
  int legend_gone_at = 0;
  for (int sample = 1; sample <= 91; ++sample) {
    Increments(1, 0);
    if (!chart_.LegendShown() && legend_gone_at == 0) legend_gone_at = sample;
  }
  EXPECT_EQ(legend_gone_at, 80);  // x = 826 is the first past W - 124 = 819
  EXPECT_EQ(canvas_.Pixel(833, 36), kHotLightColor);
  EXPECT_EQ(chart_.SampleIndex(), 92);

  Increments(1, 0);  // the 92nd: a new page, plotted at position 1
  EXPECT_EQ(chart_.SampleIndex(), 2);
  EXPECT_TRUE(chart_.LegendShown());
  EXPECT_EQ(canvas_.Pixel(833, 36), kSuccessColor);
  EXPECT_EQ(chart_.ScaleMaximum(), 10);
}

TEST_F(RunStatusTest, ANewPageStartsWithTheLargestRecentIncrementAsItsScale) {
  struct Case {
    int previous;
    int current;
    int scale;
  };
  const Case cases[] = {{15, 3, 15}, {3, 20, 20}, {10, 4, 10}};
  for (const Case& c : cases) {
    RasterCanvas canvas(120, 130);
    RunStatus chart(
        &canvas, [] { return At(10, 0); }, [](const std::string& id) { return id; });
    chart.DrawFrame();
    chart.DrawTimeAxis();
    chart.DrawScale();
    int total = 0;
    while (chart.SampleX(chart.SampleIndex()) <= 120 - RunStatus::kLimit) {
      total += c.previous;
      chart.AddSample(total, 0);
    }
    total += c.current;
    chart.AddSample(total, 0);
    EXPECT_EQ(chart.SampleIndex(), 2) << c.previous << "/" << c.current;
    EXPECT_EQ(chart.ScaleMaximum(), c.scale) << c.previous << "/" << c.current;
  }
}

// Requests counted as received in one sample and answered with an error in the next make the
// success increment negative: that sample is drawn at zero, never below the zero line, through
// the frame or over the time labels; and the last segment of a page ends inside the frame.
TEST_F(RunStatusTest, EveryLineStaysInsideThePlot) {
  now_ = At(14, 32);  // minute offset 2: the page's last sample ends on the frame's right edge
  DrawPage();
  const RasterCanvas framed = canvas_;
  Increments(5, 0);
  Increments(-3, 3);
  Increments(-2, 2);
  while (chart_.SampleIndex() <= 91) Increments(1, 0);
  const int edge = 948 - RunStatus::kMargin - 6;  // the frame's right border
  ASSERT_EQ(chart_.SampleX(91), edge + 1);
  for (int x = 0; x < 948; ++x) {
    for (int y = 0; y < 130; ++y) {
      const ChartColor pixel = canvas_.Pixel(x, y);
      if (pixel != kSuccessColor && pixel != kFailureColor) continue;
      if (x > 800 && y < 60) continue;  // the legend's lines
      EXPECT_TRUE(x > RunStatus::kOriginX - 1 && x < edge && y <= RunStatus::kZeroLineY)
          << x << "," << y;
      if (y != RunStatus::kZeroLineY) {
        EXPECT_EQ(framed.Pixel(x, y), kHotLightColor) << "over the frame at " << x << "," << y;
      }
    }
  }
  // The third sample, no success after a negative increment, lies on the zero line.
  EXPECT_EQ(canvas_.Pixel(RunStatus::kOriginX + 2 + 22, RunStatus::kZeroLineY), kSuccessColor);
}

TEST(RunStatusInstanceTest, FreeInstanceStartsAgainFromANewChart) {
  RasterCanvas canvas(200, 130);
  RunStatus::Instance().SetCanvas(&canvas);
  RunStatus::Instance().AddSample(30, 0);
  EXPECT_EQ(RunStatus::Instance().ScaleMaximum(), 30);
  RunStatus::FreeInstance();
  EXPECT_EQ(RunStatus::Instance().ScaleMaximum(), 10);
  EXPECT_EQ(RunStatus::Instance().SampleIndex(), 1);
  RunStatus::FreeInstance();
}

}  // namespace
