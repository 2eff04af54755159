// Drawing on a picture, the tray icon without a notification area, and a screenshot of a form
// with the common controls (saved into the build folder for a look, not compared).
#include <gtest/gtest.h>

#include <QBuffer>
#include <QLabel>
#include <QPixmap>
#include <string>

#include "offscreen_environment.h"
#include "qvplatform/file_system.h"
#include "qvplatform/user_interface.h"
#include "vcl/bars.h"
#include "vcl/canvas.h"
#include "vcl/edits.h"
#include "vcl/form.h"
#include "vcl/list_view.h"
#include "vcl/std_controls.h"
#include "vcl/tray_icon.h"

namespace vcl {
namespace {

constexpr TColor kWhite = 0xFFFFFF;
// The bytes of a TColor run blue, green, red from the high end, so 0xFF0000 is blue here, not red
// as in web notation.
constexpr TColor kBlue = 0xFF0000;

TEST(CanvasTest, RectanglesAndLinesLeaveTheirRightAndBottomEdgesOut) {
  TCanvas canvas(20, 10);
  canvas.Brush().Color = kBlue;
  // The right and bottom bounds are left out: this paints x 2 to 4 and y 2 to 3, so (4, 3) is blue
  // while (5, 3) and (4, 4) stay white.
  canvas.FillRect(2, 2, 5, 4);
  canvas.Pen().Color = clRed;
  canvas.MoveTo(0, 8);
  // The end point is not drawn either, so the line covers x 0 to 9.
  canvas.LineTo(10, 8);
  struct Case {
    int x, y;
    TColor expected;
  };
  // A pixel outside the 20 by 10 picture reads as 0xFFFFFFFF, which differs from white, 0xFFFFFF,
  // so the two cannot be confused.
  const Case cases[] = {
      {2, 2, kBlue},       {4, 3, kBlue},       {5, 3, kWhite},  {4, 4, kWhite},  // the fill
      {0, 8, clRed},       {9, 8, clRed},       {10, 8, kWhite},                  // the line
      {20, 0, 0xFFFFFFFF}, {-1, 0, 0xFFFFFFFF},                                   // outside
  };
  for (const Case& c : cases) EXPECT_EQ(canvas.Pixel(c.x, c.y), c.expected) << c.x << "," << c.y;
  // Rectangle fills its inside with the brush as well as drawing the outline with the pen, so the
  // blue brush from the fill above has to be replaced first.
  canvas.Brush().Color = kWhite;
  canvas.Pen().Color = clBlack;
  canvas.Rectangle(10, 0, 14, 4);  // outline at 10..13, 0..3
  EXPECT_EQ(canvas.Pixel(10, 0), clBlack);
  EXPECT_EQ(canvas.Pixel(13, 3), clBlack);
  EXPECT_EQ(canvas.Pixel(14, 3), kWhite);
  EXPECT_EQ(canvas.Pixel(12, 2), kWhite);
}

TEST(CanvasTest, TextIsReadInTheCodePageOfTheFontsCharset) {
  // Each call draws on a fresh canvas of the same size and at the same spot, so two results are
  // equal only if the pixels drawn are.
  auto drawn = [](const std::string& text, uint8_t charset) {
    TCanvas canvas(60, 20);
    canvas.Font().SetCharset(charset);
    canvas.TextOut(2, 2, text);
    return canvas.SaveToPng();
  };
  const std::string gbk_hello = "\xc4\xe3\xba\xc3";   // in GB2312's code page
  const std::string big5_hello = "\xa7\x41\xa6\x6e";  // the same characters in BIG5's
  EXPECT_EQ(drawn(gbk_hello, kGb2312Charset), drawn(big5_hello, kChineseBig5Charset));
  EXPECT_NE(drawn(gbk_hello, kGb2312Charset), drawn(gbk_hello, kChineseBig5Charset));
  // Comparing with an untouched canvas shows that something was drawn at all; without this, two
  // blank pictures would pass the equality above.
  EXPECT_NE(drawn(gbk_hello, kGb2312Charset), TCanvas(60, 20).SaveToPng());
}

TEST(CanvasTest, AnImagesCanvasIsShownByItsWidget) {
  TForm form(nullptr);
  auto* image = new TQVImage(&form);
  image->SetParent(&form);
  image->SetBounds(0, 0, 40, 30);
  EXPECT_TRUE(image->Empty());
  image->Canvas().Brush().Color = kBlue;
  image->Canvas().FillRect(0, 0, 40, 30);
  // The cast relies on the image control's widget being a QLabel, whose pixmap is what the user
  // sees, as opposed to the canvas's own pixels.
  const QPixmap shown = static_cast<QLabel*>(image->Widget())->pixmap();
  EXPECT_EQ(shown.size(), QSize(40, 30));
  EXPECT_EQ(shown.toImage().pixelColor(5, 5), QColor(Qt::blue));
  EXPECT_FALSE(image->LoadFromFile("/nonexistent/picture.png"));
  // A load that fails leaves the earlier drawing in place, so the blue fill is still there.
  EXPECT_EQ(image->Canvas().Pixel(5, 5), kBlue);
}

TEST(TrayIconTest, WithoutANotificationAreaTheIconStaysHiddenAndBalloonsGoElsewhere) {
  TTrayIcon tray(nullptr);
  tray.SetHint("QVSDKManager");
  tray.SetVisible(true);
  // Visible and Hint report what was asked for, whether or not the desktop can show an icon, so
  // they are checked before the skip.
  EXPECT_TRUE(tray.Visible());
  EXPECT_EQ(tray.Hint(), "QVSDKManager");
  if (TTrayIcon::SystemTrayAvailable()) GTEST_SKIP() << "this desktop has a notification area";
  EXPECT_FALSE(tray.ShowBalloon({"title", "text", platform::BalloonIcon::kInformation, 100}));
  platform::ShowBalloonTip({"title", "text", platform::BalloonIcon::kWarning, 100});  // a tip
  // Gives the tip 20 ms of event loop to appear in before the test ends.
  test_support::PumpUntil([] { return false; }, std::chrono::milliseconds(20));
}

TEST(ScreenshotTest, AFormWithTheCommonControls) {
  TForm form(nullptr);
  form.SetCaption("Settings");
  form.SetBounds(0, 0, 474, 300);
  auto* label = new TQVLabel(&form);
  label->SetParent(&form);
  label->SetBounds(16, 16, 80, 17);
  label->SetCaption("Port");
  auto* edit = new TQVEdit(&form);
  edit->SetParent(&form);
  edit->SetBounds(100, 14, 120, 21);
  edit->SetText("8080");
  auto* check = new TQVCheckBox(&form);
  check->SetParent(&form);
  check->SetBounds(16, 44, 200, 17);
  check->SetCaption("Save the log");
  check->SetChecked(true);
  auto* list = new TQVListView(&form);
  list->SetParent(&form);
  list->SetBounds(16, 70, 440, 150);
  list->Columns().Add()->SetCaption("User");
  list->Columns().Add()->SetCaption("Status");
  list->Add("hsuser01");
  auto* status = new TQVStatusBar(&form);
  status->SetParent(&form);
  // The simple text is set together with this mode, in which the bar shows that one text instead
  // of separate panels.
  status->SetSimplePanel(true);
  status->SetSimpleText("Ready");
  form.Show();
  // Lets the layout and painting of the shown form settle before it is grabbed.
  test_support::PumpUntil([] { return false; }, std::chrono::milliseconds(50));
  QByteArray png;
  QBuffer buffer(&png);
  // The buffer writes straight into the byte array, so the PNG can be handed to the file system as
  // a string without a temporary file.
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(form.Widget()->grab().save(&buffer, "PNG"));
  const std::string path = std::string(QT_TESTCASE_BUILDDIR) + "/vcl_settings_form.png";
  EXPECT_TRUE(platform::DefaultFileSystem().WriteFile(path, png.toStdString()).ok());
  // The bar was given neither bounds nor an alignment here, so its place at the bottom of the
  // client area comes from the control itself.
  EXPECT_EQ(status->Top(), form.ClientHeight() - status->Height());
}

}  // namespace
}  // namespace vcl
