// What the window manager is asked for a form's frame: a borderless form is frameless whatever
// its border icons. (A maximised form of a fixed size needs a real window manager: the operator
// tests on the X display check it.)
#include <gtest/gtest.h>

#include <QWidget>

#include "offscreen_environment.h"
#include "vcl/form.h"

namespace vcl {
namespace {

TEST(WindowFrameTest, ABorderlessFormAsksForNoFrameCaptionOrButtons) {
  struct Case {
    TBorderStyle style;
    TBorderIcons icons;
    bool frameless;
  };
  const Case cases[] = {
      {TBorderStyle::bsNone, biSystemMenu | biMinimize | biMaximize, true},
      {TBorderStyle::bsNone, 0, true},
      {TBorderStyle::bsSingle, biSystemMenu | biMinimize | biMaximize, false},
      {TBorderStyle::bsDialog, biSystemMenu, false},
  };
  for (const Case& c : cases) {
    TForm form(nullptr);
    form.SetBorderIcons(c.icons);
    form.SetBorderStyle(c.style);
    const Qt::WindowFlags flags = form.Widget()->windowFlags();
    EXPECT_EQ(flags.testFlag(Qt::FramelessWindowHint), c.frameless) << flags.toInt();
    if (c.frameless) {
      EXPECT_FALSE(flags &
                   (Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint))
          << flags.toInt();
    }
  }
}

}  // namespace
}  // namespace vcl
