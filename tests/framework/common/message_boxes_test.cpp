// Message boxes through the user-interface seam and the texts of the last error.
#include "framework/common/message_boxes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include "platform/fake_user_interface.h"
#include "platform/scoped_user_interface.h"

namespace {

using platform::MessageBoxButton;
using platform::MessageBoxIcon;
using platform::test_support::FakeUserInterface;
using platform::test_support::ScopedUserInterface;

class MessageBoxesTest : public ::testing::Test {
 protected:
  // Declared before installed_, which is initialised from it.
  std::shared_ptr<FakeUserInterface> ui_ = std::make_shared<FakeUserInterface>();
  ScopedUserInterface installed_{ui_};
};

TEST_F(MessageBoxesTest, InfoAndErrorBoxes) {
  // The queued answer serves the first box, whose cancel comes back as 2. The second box finds the
  // queue empty and gets the double's default, returned as 1.
  ui_->QueueMessageBoxAnswer(MessageBoxButton::kCancel);
  EXPECT_EQ(ShowInfoBox("note", 77, "Title"), 2);
  EXPECT_EQ(ShowErrorBox("failed", 0, ""), 1);
  const auto boxes = ui_->MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "note");
  EXPECT_EQ(boxes[0].caption, "Title");
  EXPECT_EQ(boxes[0].icon, MessageBoxIcon::kNone);
  EXPECT_EQ(boxes[0].buttons, platform::MessageBoxButtons::kOk);
  EXPECT_EQ(boxes[0].owner, 77u);
  EXPECT_EQ(boxes[1].icon, MessageBoxIcon::kError);
  EXPECT_EQ(boxes[1].owner, 0u);
}

TEST_F(MessageBoxesTest, LastErrorBoxes) {
  // errno is set directly before the call that reads it, since other library calls in between
  // could overwrite it.
  errno = ENOENT;
  ShowLastError("Open: ");
  errno = EACCES;
  // Without an argument the box holds the system's text alone, with no prefix.
  ShowLastError();
  const auto boxes = ui_->MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Open: No such file or directory");
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].icon, MessageBoxIcon::kError);
  EXPECT_EQ(boxes[1].text, "Permission denied");
}

TEST(LastErrorTextTest, FullWidthColonAndUnknownCodes) {
  errno = ENOENT;
  // Unlike ShowLastError, which puts the given prefix before the text as it is, this function adds
  // the colon itself, as the two bytes A3 BA.
  EXPECT_EQ(GetLastErrMsg("x"), "x\xA3\xBANo such file or directory");  // "：" in code page 936
  errno = 99999;
  // An unknown code has an empty system text, so the prefix and the colon remain.
  EXPECT_EQ(GetLastErrMsg("x"), "x\xA3\xBA");
  EXPECT_EQ(SystemErrorText(-1), "");
}

}  // namespace
