// OnExit and OnEnter belong to a move of the focus between the controls of one form: Tab and a
// click fire the exit of the field left and the enter of the one reached; another window taking
// the focus and giving it back fires neither, and the focus coming back onto another field fires
// that move then. So a field's check on exit that shows a box and puts the focus back into the
// field shows its box once, however the box is answered: on the GUI thread's forms and on a
// worker's, whose handlers run queued on the worker while its box is up on the GUI thread.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "offscreen_environment.h"
#include "placed_control.h"
#include "qt/box_answers.h"
#include "qvplatform/user_interface.h"
#include "vcl/edits.h"
#include "vcl/form.h"

namespace vcl {
namespace {

using namespace std::chrono_literals;
using qt_test::BoxAnswer;
using qt_test::BoxAnswerer;
using test_support::PlacedControl;
using test_support::PumpUntil;
using Events = std::vector<std::string>;

// A form with three fields whose enters and exits are noted; when it checks, the first refuses its
// text on exit with a box and takes the focus back, as the dialogs' checked fields do.
class FocusForm {
 public:
  explicit FocusForm(bool checks) {
    form_.SetBounds(40, 40, 260, 160);
    first_ = PlacedControl<TQVEdit>(form_, "First", 10, 10);
    second_ = PlacedControl<TQVEdit>(form_, "Second", 10, 50);
    third_ = PlacedControl<TQVEdit>(form_, "Third", 10, 90);
    for (TQVEdit* field : {first_, second_, third_}) {
      field->OnEnter = [this, field](TObject*) { Note("enter " + field->Name()); };
      field->OnExit = [this, field, checks](TObject*) {
        Note("exit " + field->Name());
        if (checks && field == first_) {
          platform::ShowMessageBox({.text = "refused"});
          first_->SetFocus();
        }
      };
    }
    form_.SetActiveControl(first_);
  }

  TForm& form() { return form_; }
  QWidget* Field(int index) {
    return (index == 0 ? first_ : index == 1 ? second_ : third_)->Widget();
  }
  Events Noted() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  void Note(const std::string& event) {
    std::lock_guard lock(mutex_);
    events_.push_back(event);
  }

  std::mutex mutex_;
  Events events_;  // outlives the form, whose fields may note their last moves as they go
  TForm form_{nullptr};
  TQVEdit* first_;
  TQVEdit* second_;
  TQVEdit* third_;
};

// Shows the form on the GUI thread, or modally on a worker that made it, and runs the operator's
// script on the GUI thread once the first field has the focus; the form is then closed.
void WithShownForm(bool on_worker, bool checks, const std::function<void(FocusForm&)>& script) {
  const auto focused = [](FocusForm& shown) {
    return QApplication::focusWidget() == shown.Field(0) && shown.Noted() == Events{"enter First"};
  };
  if (!on_worker) {
    FocusForm shown(checks);
    shown.form().Show();
    ASSERT_TRUE(PumpUntil([&] { return focused(shown); }));
    script(shown);
    return;
  }
  std::atomic<FocusForm*> made{nullptr};
  auto done = std::async(std::launch::async, [&made, checks] {
    FocusForm shown(checks);
    made = &shown;
    shown.form().ShowModal();
    made = nullptr;
  });
  const auto ended = [&done] { return done.wait_for(0s) == std::future_status::ready; };
  ASSERT_TRUE(PumpUntil([&] { return made.load() != nullptr || ended(); }));
  FocusForm* shown = made.load();
  if (shown != nullptr && PumpUntil([&] { return focused(*shown); })) script(*shown);
  EXPECT_NE(shown, nullptr);
  if (shown != nullptr) {
    QCloseEvent close;
    QApplication::sendEvent(shown->form().Widget(), &close);
  }
  EXPECT_TRUE(PumpUntil(ended));
}

// Nothing more is noted for a while.
bool StaysQuiet(FocusForm& shown, size_t noted) {
  return !PumpUntil([&] { return shown.Noted().size() > noted; }, 300ms);
}

class FocusMovesTest : public ::testing::TestWithParam<bool> {};

TEST_P(FocusMovesTest, TabAndAClickMoveTheFocusBetweenFields) {
  WithShownForm(GetParam(), false, [](FocusForm& shown) {
    QTest::keyClick(shown.Field(0), Qt::Key_Tab);
    EXPECT_TRUE(PumpUntil([&] {
      return shown.Noted() == Events{"enter First", "exit First", "enter Second"};
    })) << ::testing::PrintToString(shown.Noted());
    QTest::mouseClick(shown.Field(2), Qt::LeftButton);
    EXPECT_TRUE(PumpUntil([&] { return shown.Noted().size() == 5; }));
    EXPECT_EQ(shown.Noted(),
              (Events{"enter First", "exit First", "enter Second", "exit Second", "enter Third"}));
    EXPECT_TRUE(StaysQuiet(shown, 5));
  });
}

TEST_P(FocusMovesTest, ABoxShownOnExitComesOnceHoweverItIsAnswered) {
  for (const BoxAnswer way : qt_test::kEveryBoxAnswer) {
    SCOPED_TRACE(qt_test::NameOf(way));
    WithShownForm(GetParam(), true, [way](FocusForm& shown) {
      BoxAnswerer answers(way);
      QTest::keyClick(shown.Field(0), Qt::Key_Tab);
      const Events refused{"enter First", "exit First", "enter First"};
      EXPECT_TRUE(PumpUntil([&] {
        return answers.Texts().size() == 1 && shown.Noted() == refused &&
               shown.Field(0)->window()->focusWidget() == shown.Field(0);
      })) << ::testing::PrintToString(shown.Noted());
      // The form's window gets the keyboard back once the box is gone (this platform gives it
      // to no window when the box hides), on the field: nothing fires.
      EXPECT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == shown.Field(0); }));
      EXPECT_TRUE(StaysQuiet(shown, refused.size()));
      EXPECT_EQ(answers.Texts(), std::vector<std::string>{"refused"});
    });
  }
}

TEST_P(FocusMovesTest, AnotherWindowTakingTheFocusFiresNoneUntilItComesBackElsewhere) {
  WithShownForm(GetParam(), false, [](FocusForm& shown) {
    QWidget other;
    auto* edit = new QLineEdit(&other);
    other.setGeometry(320, 40, 200, 60);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == edit; }));
    // Back to the form's window, on the field that had the focus: no move.
    shown.Field(0)->activateWindow();
    ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == shown.Field(0); }));
    EXPECT_TRUE(StaysQuiet(shown, 1));
    // The other window again; a click into the form's third field brings the focus back there.
    other.activateWindow();
    ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == edit; }));
    QTest::mouseClick(shown.Field(2), Qt::LeftButton);
    shown.Field(2)->activateWindow();
    EXPECT_TRUE(PumpUntil([&] { return shown.Noted().size() == 3; }));
    EXPECT_EQ(shown.Noted(), (Events{"enter First", "exit First", "enter Third"}));
    EXPECT_TRUE(StaysQuiet(shown, 3));
  });
}

INSTANTIATE_TEST_SUITE_P(Threads, FocusMovesTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "WorkersForm" : "GuiThreadsForm";
                         });

}  // namespace
}  // namespace vcl
