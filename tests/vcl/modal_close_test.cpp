// Every way out of a modal form asks the form first: a button with a ModalResult, a button whose
// handler sets the result, and the window's close all go through OnCloseQuery and OnClose, and a
// refusal keeps the form open and modal, whether the loop runs on the GUI thread or on a worker.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <future>
#include <string>

#include "offscreen_environment.h"
#include "vcl/form.h"
#include "vcl/std_controls.h"

namespace vcl {
namespace {

using test_support::PumpUntil;

enum class WayOut { kResultButton, kHandlerSetsResult, kWindowClose };
enum class Refusal { kCloseQuery, kCaNone };

struct ModalCloseCase {
  const char* name;
  WayOut way;
  Refusal refusal;
  bool on_worker;
  TModalResult expected;
};

// A form with a button of result mrOk and a button whose handler sets mrYes; the first attempt
// to end it is refused (by OnCloseQuery or by OnClose's caNone), the next one allowed.
class AskingForm {
 public:
  explicit AskingForm(Refusal refusal) {
    form_.SetCaption("asking");
    ok_ = new TQVButton(&form_);
    ok_->SetParent(&form_);
    ok_->SetBounds(10, 10, 80, 24);
    ok_->SetModalResult(mrOk);
    yes_ = new TQVButton(&form_);
    yes_->SetParent(&form_);
    yes_->SetBounds(100, 10, 80, 24);
    yes_->OnClick = [this](TObject*) { form_.SetModalResult(mrYes); };
    form_.OnCloseQuery = [this, refusal](TObject*, bool& can_close) {
      const int asked = ++queries_;
      can_close = refusal != Refusal::kCloseQuery || asked > 1 || give_up_;
    };
    form_.OnClose = [this, refusal](TObject*, TCloseAction& action) {
      const int closed = ++closes_;
      if (refusal == Refusal::kCaNone && closed == 1 && !give_up_) action = TCloseAction::caNone;
    };
  }

  // What the operator does on the GUI thread.
  void Attempt(WayOut way) {
    switch (way) {
      case WayOut::kResultButton:
        QTest::mouseClick(ok_->Widget(), Qt::LeftButton);
        break;
      case WayOut::kHandlerSetsResult:
        QTest::mouseClick(yes_->Widget(), Qt::LeftButton);
        break;
      case WayOut::kWindowClose: {
        QCloseEvent event;
        QApplication::sendEvent(form_.Widget(), &event);
        break;
      }
    }
  }

  // The first refusal happened: the query was asked, or OnClose answered.
  bool Refused(Refusal refusal) const {
    return (refusal == Refusal::kCloseQuery ? queries_.load() : closes_.load()) >= 1;
  }

  TForm form_{nullptr};
  TQVButton* ok_;
  TQVButton* yes_;
  std::atomic<int> queries_{0};
  std::atomic<int> closes_{0};
  std::atomic<bool> give_up_{false};
};

// The operator's script, on a timer of the GUI thread (it runs inside a modal loop there too):
// the first attempt once the form shows, a look after the refusal, the second attempt. A form
// still open after five seconds is let go, so that a fault fails the test instead of hanging it.
class Operator {
 public:
  Operator(AskingForm& asking, const ModalCloseCase& test) : asking_(asking), test_(test) {
    clock_.start();
    QObject::connect(&timer_, &QTimer::timeout, [this] { Step(); });
    timer_.start(10);
  }

  bool Done() const { return step_ == 3; }
  bool open_after_refusal = false;

 private:
  void Step() {
    QWidget* window = asking_.form_.Widget();
    if (clock_.elapsed() > 5000 && step_ < 3) {
      asking_.give_up_ = true;
      step_ = 3;
      QCloseEvent event;
      QApplication::sendEvent(window, &event);
      return;
    }
    if (step_ == 0 && window->isVisible()) {
      step_ = 1;
      asking_.Attempt(test_.way);
    } else if (step_ == 1 && asking_.Refused(test_.refusal)) {
      step_ = 2;
    } else if (step_ == 2) {
      open_after_refusal = window->isVisible();
      step_ = 3;
      asking_.Attempt(test_.way);
    }
  }

  AskingForm& asking_;
  const ModalCloseCase& test_;
  QTimer timer_;
  QElapsedTimer clock_;
  int step_ = 0;
};

class ModalCloseTest : public ::testing::TestWithParam<ModalCloseCase> {};

TEST_P(ModalCloseTest, TheFormIsAskedAndARefusalKeepsItOpen) {
  const ModalCloseCase& test = GetParam();
  TModalResult result = mrNone;
  bool open_after_refusal = false;
  int queries = 0, closes = 0;
  if (test.on_worker) {
    std::atomic<AskingForm*> shared{nullptr};
    std::promise<void> checked;
    auto done = std::async(std::launch::async, [&] {
      AskingForm asking(test.refusal);
      shared = &asking;
      const TModalResult answer = asking.form_.ShowModal();
      checked.get_future().wait_for(std::chrono::seconds(10));  // the GUI thread reads it first
      return answer;
    });
    ASSERT_TRUE(PumpUntil([&] { return shared.load() != nullptr; }));
    AskingForm& asking = *shared.load();
    {
      Operator script(asking, test);
      EXPECT_TRUE(PumpUntil([&] {
        return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready ||
               (script.Done() && !asking.form_.Widget()->isVisible());
      }));
      open_after_refusal = script.open_after_refusal;
    }
    queries = asking.queries_;
    closes = asking.closes_;
    checked.set_value();
    // The form goes on the worker, which needs the GUI thread for its widgets.
    EXPECT_TRUE(PumpUntil(
        [&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    result = done.get();
  } else {
    AskingForm asking(test.refusal);
    Operator script(asking, test);
    result = asking.form_.ShowModal();
    open_after_refusal = script.open_after_refusal;
    queries = asking.queries_;
    closes = asking.closes_;
  }
  EXPECT_EQ(result, test.expected);
  EXPECT_TRUE(open_after_refusal) << "the refused attempt must leave the form open";
  EXPECT_EQ(queries, 2);
  EXPECT_EQ(closes, test.refusal == Refusal::kCaNone ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    WaysOut, ModalCloseTest,
    ::testing::Values(
        ModalCloseCase{"ResultButton", WayOut::kResultButton, Refusal::kCloseQuery, false, mrOk},
        ModalCloseCase{"HandlerResult", WayOut::kHandlerSetsResult, Refusal::kCloseQuery, false,
                       mrYes},
        ModalCloseCase{"WindowClose", WayOut::kWindowClose, Refusal::kCloseQuery, false, mrCancel},
        ModalCloseCase{"ResultButtonCaNone", WayOut::kResultButton, Refusal::kCaNone, false, mrOk},
        ModalCloseCase{"WorkerResultButton", WayOut::kResultButton, Refusal::kCloseQuery, true,
                       mrOk},
        ModalCloseCase{"WorkerWindowClose", WayOut::kWindowClose, Refusal::kCloseQuery, true,
                       mrCancel},
        ModalCloseCase{"WorkerResultButtonCaNone", WayOut::kResultButton, Refusal::kCaNone, true,
                       mrOk}),
    [](const ::testing::TestParamInfo<ModalCloseCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vcl
