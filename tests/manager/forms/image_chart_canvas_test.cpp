// The run-status chart drawn with the component layer's canvas (QPainter) on the offscreen
// platform: the same pixel rules as on the test raster (tests/manager/stats/run_status_test.cpp),
// through the main form's image.
#include "manager/forms/mainform/image_chart_canvas.h"

#include <gtest/gtest.h>

#include "manager/monitoring/stats/run_status.h"
#include "offscreen_environment.h"

namespace {

constexpr ChartColor kGroupBox = 0xF0F0F0;

class ImageChartCanvasTest : public ::testing::Test {
 protected:
  ImageChartCanvasTest() {
    image_.SetBounds(0, 0, 948, 130);
    image_.Canvas().SetSize(948, 130);
    chart_.DrawFrame();
    chart_.DrawTimeAxis();
    chart_.DrawScale();
  }
  // The topmost row of the colour in the columns of the first samples.
  int TopRow(ChartColor color) {
    for (int y = 0; y < 130; ++y) {
      for (int x = RunStatus::kOriginX; x < 200; ++x) {
        if (canvas_.Pixel(x, y) == color) return y;
      }
    }
    return -1;
  }

  vcl::TImage image_{nullptr};
  manager::ImageChartCanvas canvas_{image_, kGroupBox};
  RunStatus chart_{&canvas_, [] {
                     std::tm time{};
                     time.tm_hour = 14;
                     time.tm_min = 47;
                     return time;
                   },
                   [](const std::string& id) { return id; }};
};

TEST_F(ImageChartCanvasTest, TheFrameAndTheFirstSamplesFollowThePixelRules) {
  EXPECT_EQ(canvas_.Pixel(0, 0), kGroupBox);
  EXPECT_EQ(canvas_.Pixel(5, 5), kHotLightColor);
  EXPECT_EQ(canvas_.Pixel(25, 10), kChartTextColor);  // the frame's corner
  std::string dots;
  for (int x = 25; x < 41; ++x) dots += canvas_.Pixel(x, 93) == kChartTextColor ? '#' : '.';
  EXPECT_EQ(dots, "####....###....#");
  EXPECT_EQ(canvas_.Pixel(55, 103), kChartTextColor);  // the first tick
  EXPECT_EQ(canvas_.Pixel(833, 36), kSuccessColor);    // the legend's lines
  EXPECT_EQ(canvas_.Pixel(833, 46), kFailureColor);

  chart_.AddSample(7, 2);
  EXPECT_EQ(canvas_.Pixel(43, 93), kSuccessColor);
  EXPECT_EQ(TopRow(kSuccessColor), 43);
  EXPECT_EQ(TopRow(kFailureColor), 79);
  EXPECT_EQ(canvas_.Pixel(53, 42), kHotLightColor);  // a line's end point is not drawn
}

TEST_F(ImageChartCanvasTest, ARescaleMovesThePlottedPixels) {
  chart_.AddSample(11, 0);
  chart_.AddSample(22, 0);
  EXPECT_EQ(canvas_.Pixel(58, 13), kSuccessColor);
  chart_.AddSample(34, 0);
  EXPECT_EQ(chart_.ScaleMaximum(), 12);
  EXPECT_EQ(canvas_.Pixel(58, 13), kHotLightColor);
  EXPECT_EQ(canvas_.Pixel(58, 26), kSuccessColor);
  EXPECT_EQ(canvas_.Pixel(63, 27), kSuccessColor);
}

}  // namespace
