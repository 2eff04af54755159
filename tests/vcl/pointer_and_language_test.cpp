// What the operator meets with the pointer and in the interface's language: a control's cursor
// and its pointer-enter and pointer-leave events; Qt's own buttons in the language set; the
// folder browser taking a folder typed that does not exist yet.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "modal_answers.h"
#include "offscreen_environment.h"
#include "qvplatform/user_interface.h"
#include "vcl/application.h"
#include "vcl/form.h"
#include "vcl/std_controls.h"

namespace vcl {
namespace {

using test_support::Await;
using test_support::PumpUntil;
using test_support::WhenOpen;

TEST(PointerTest, TheCursorShowsOverTheControlAndThePointerComingAndGoingFiresItsEvents) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  auto* link = new TLabel(&form);
  link->SetParent(&form);
  link->SetBounds(20, 20, 120, 20);
  link->SetCaption("link");
  auto* other = new TLabel(&form);
  other->SetParent(&form);
  other->SetBounds(20, 100, 120, 20);
  std::vector<std::string> events;
  link->OnMouseEnter = [&](TObject*) { events.push_back("enter"); };
  link->OnMouseLeave = [&](TObject*) { events.push_back("leave"); };
  EXPECT_EQ(link->Cursor(), crDefault);
  link->SetCursor(crHandPoint);
  form.Show();
  ASSERT_TRUE(PumpUntil([&] { return form.Widget()->isVisible(); }));
  EXPECT_EQ(link->Widget()->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_FALSE(other->Widget()->testAttribute(Qt::WA_SetCursor));

  QTest::mouseMove(other->Widget(), QPoint(5, 5));
  QTest::mouseMove(link->Widget(), QPoint(5, 5));
  ASSERT_TRUE(PumpUntil([&] { return events.size() == 1; })) << "no enter";
  QTest::mouseMove(link->Widget(), QPoint(10, 8));  // moving over it enters nothing again
  QTest::mouseMove(other->Widget(), QPoint(5, 5));
  ASSERT_TRUE(PumpUntil([&] { return events.size() == 2; })) << "no leave";
  EXPECT_EQ(events, (std::vector<std::string>{"enter", "leave"}));

  link->SetCursor(crDefault);  // the widget's own again
  EXPECT_FALSE(link->Widget()->testAttribute(Qt::WA_SetCursor));
  form.Hide();
}

// The standard buttons of a box asked in a language, as the box shows them, without their
// mnemonic signs.
std::vector<std::string> BoxButtonTexts(uint16_t language, platform::MessageBoxButtons kind) {
  Application().SetLanguage(language);
  auto answer = std::async(std::launch::async, [kind] {
    return platform::ShowMessageBox({"", "?", platform::MessageBoxIcon::kQuestion, kind, 0, 0});
  });
  std::vector<std::string> texts;
  WhenOpen<QMessageBox>([&](QMessageBox& box) {
    for (QAbstractButton* button : box.buttons()) {
      if (box.buttonRole(button) == QMessageBox::AcceptRole ||
          box.buttonRole(button) == QMessageBox::YesRole) {
        texts.insert(texts.begin(), button->text().remove('&').toStdString());
      } else {
        texts.push_back(button->text().remove('&').toStdString());
      }
    }
    box.reject();
  });
  Await(answer);
  return texts;
}

TEST(QtLanguageTest, TheBoxesStandardButtonsSpeakTheLanguageSet) {
  using platform::MessageBoxButtons;
  struct Case {
    uint16_t language;
    MessageBoxButtons kind;
    std::vector<std::string> buttons;  // the accepting one first
  };
  const Case cases[] = {
      {0x0804, MessageBoxButtons::kOkCancel, {"确定", "取消"}},  // simplified Chinese
      {0x0804, MessageBoxButtons::kYesNo, {"是(Y)", "否(N)"}},
      {0x1004, MessageBoxButtons::kOkCancel, {"确定", "取消"}},  // Singapore
      {0x0404, MessageBoxButtons::kOkCancel, {"確定", "取消"}},  // traditional Chinese, Taiwan
      {0x0C04, MessageBoxButtons::kYesNo, {"是(Y)", "否(N)"}},   // Hong Kong
      {0x0409, MessageBoxButtons::kOkCancel, {"OK", "Cancel"}},  // English
      {0x0409, MessageBoxButtons::kYesNo, {"Yes", "No"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BoxButtonTexts(c.language, c.kind), c.buttons) << c.language;
  }
  // The folder browser's accept button, in Chinese too.
  Application().SetLanguage(0x0804);
  auto folder = std::async(std::launch::async, [] {
    return platform::ShowFolderDialog(platform::FolderDialogRequest{});
  });
  std::string choose;
  WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
      choose = buttons->button(QDialogButtonBox::Open)->text().toStdString();
    }
    dialog.reject();
  });
  EXPECT_EQ(Await(folder), std::nullopt);
  EXPECT_EQ(choose, "选择(&C)");
  // Back to Chinese and again to English: the catalogue before goes.
  BoxButtonTexts(0x0804, MessageBoxButtons::kOkCancel);
  EXPECT_EQ(BoxButtonTexts(0x0409, MessageBoxButtons::kOkCancel),
            (std::vector<std::string>{"OK", "Cancel"}));
}

class FolderDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("vcl_folder_" + std::to_string(getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root_ / "existing");
    std::ofstream(root_ / "file") << "x";
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // The folder chosen when the dialog opens at `initial` (the scratch folder when empty), the
  // operator types `typed` into the name field (unless it is empty) and presses the accept
  // button, if it is enabled; nullopt when the dialog ends cancelled.
  std::optional<std::string> Choose(const std::string& typed, bool* accepted,
                                    const std::string& initial = "") {
    auto answer = std::async(std::launch::async, [this, initial] {
      platform::FolderDialogRequest request;
      request.initial_folder = initial.empty() ? root_.string() : initial;
      return platform::ShowFolderDialog(request);
    });
    WhenOpen<QFileDialog>([typed, accepted](QFileDialog& dialog) {
      auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
      auto* buttons = dialog.findChild<QDialogButtonBox*>();
      ASSERT_NE(name, nullptr);
      ASSERT_NE(buttons, nullptr);
      QPushButton* accept = buttons->button(QDialogButtonBox::Open);
      // The operator types into the field, which has the focus.
      dialog.activateWindow();
      QApplication::setActiveWindow(&dialog);
      name->setFocus();
      if (!typed.empty()) {
        name->clear();
        QTest::keyClicks(name, QString::fromStdString(typed));
      }
      // The dialog settles its button after the typing: look once its loop has run.
      QTimer::singleShot(200, &dialog, [&dialog, accept, accepted] {
        *accepted = accept->isEnabled();
        if (*accepted) {
          QTest::mouseClick(accept, Qt::LeftButton);
        }
        if (dialog.isVisible()) dialog.reject();
      });
    });
    return Await(answer);
  }

  std::filesystem::path root_;
};

TEST_F(FolderDialogTest, ATypedFolderIsTakenWhetherItExistsOrIsYetToBeMade) {
  struct Case {
    std::string typed;
    std::optional<std::string> chosen;
  };
  const std::string root = root_.string();
  const Case cases[] = {
      {root + "/existing", root + "/existing"},     {root + "/new", root + "/new"},
      {root + "/new/deeper", root + "/new/deeper"}, {"relative", root + "/relative"},
      {root + "/file/below", std::nullopt},  // no folder can be made below a file
  };
  for (const Case& c : cases) {
    bool accepted = false;
    EXPECT_EQ(Choose(c.typed, &accepted), c.chosen) << c.typed;
    EXPECT_EQ(accepted, c.chosen.has_value()) << c.typed;
  }
  EXPECT_FALSE(std::filesystem::exists(root_ / "new"));  // the caller makes it
}

// The folder the caller proposes, made or not yet, is taken as it is: the accept button is
// enabled without the operator typing its name again.
TEST_F(FolderDialogTest, TheProposedFolderIsTakenWithoutTypingItAgain) {
  const std::string root = root_.string();
  for (const std::string& proposed : {root + "/new", root + "/new/deeper", root + "/existing"}) {
    bool accepted = false;
    EXPECT_EQ(Choose("", &accepted, proposed), proposed);
    EXPECT_TRUE(accepted) << proposed;
  }
}

}  // namespace
}  // namespace vcl
