#include "ui_driver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <array>
#include <filesystem>
#include <memory>
#include <set>
#include <utility>

#include "loop_bound.h"

namespace ui_test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kPoll = 50ms;
// An answered dialog still up after this long is answered again.
constexpr auto kRetryAfter = 1s;
// After a miss, modal windows that come up (a failure's box once a dialog was closed) are closed
// for this long as well.
constexpr auto kSweepFor = 5s;

// The answers and sweeps of the running test, so that its end can drop what it left.
std::set<QTimer*>& Pending() {
  static std::set<QTimer*> pending;
  return pending;
}

// Polls step on the GUI loop every 50 ms until it answers true.
void Poll(std::function<bool()> step) {
  auto* poll = new QTimer(QApplication::instance());
  Pending().insert(poll);
  QObject::connect(poll, &QTimer::timeout, [poll, step = std::move(step)] {
    if (!step()) return;
    poll->stop();
    Pending().erase(poll);
    poll->deleteLater();
  });
  poll->start(kPoll);
}

void SweepModalWindows() {
  const Clock::time_point end = Clock::now() + kSweepFor;
  CloseEveryModalWindow();
  Poll([end] {
    CloseEveryModalWindow();
    return Clock::now() > end;
  });
}

struct Answer {
  std::function<bool(QWidget&)> act;
  std::chrono::milliseconds limit;
  // The answered dialog must close; while it stays up act is tried on it again.
  bool must_close = false;
  std::string what;
  Clock::time_point started = Clock::now();
  bool answered = false;
  QPointer<QWidget> dialog;
  Clock::time_point answered_at;
  Clock::time_point tried_at;
};

void Miss(const Answer& answer, const std::string& how) {
  ADD_FAILURE() << "the answer to " << answer.what << " " << how << " within "
                << std::chrono::duration_cast<std::chrono::seconds>(answer.limit).count()
                << " s; every modal window is closed";
  SweepModalWindows();
}

// One step of an answer; true once it is over.
bool Step(Answer& answer) {
  const Clock::time_point now = Clock::now();
  if (answer.answered) {
    if (answer.dialog.isNull() || !answer.dialog->isVisible()) return true;
    if (now - answer.answered_at > answer.limit) {
      Miss(answer, "left its dialog open");
      return true;
    }
    if (now - answer.tried_at > kRetryAfter) {
      answer.tried_at = now;
      answer.act(*answer.dialog);
    }
    return false;
  }
  QWidget* modal = QApplication::activeModalWidget();
  if (modal != nullptr && modal->isVisible() && answer.act(*modal)) {
    if (!answer.must_close) return true;
    answer.answered = true;
    answer.dialog = modal;
    answer.answered_at = answer.tried_at = Clock::now();
    return false;
  }
  if (now - answer.started > answer.limit) {
    Miss(answer, "found no dialog to take it");
    return true;
  }
  return false;
}

void StartAnswer(Answer answer) {
  auto shared = std::make_shared<Answer>(std::move(answer));
  Poll([shared] { return Step(*shared); });
}

// Drops the answers and sweeps a test left: they belong to it, not to the next one.
class DropPendingAtTestEnd final : public ::testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const ::testing::TestInfo&) override {
    for (QTimer* poll : Pending()) {
      poll->stop();
      poll->deleteLater();
    }
    Pending().clear();
  }
};

[[maybe_unused]] const bool g_dropping = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new DropPendingAtTestEnd);
  return true;
}();

struct BoxButton {
  const char* name;
  QMessageBox::StandardButton button;
};
constexpr std::array<BoxButton, 4> kBoxButtons{{{"OK", QMessageBox::Ok},
                                                {"Cancel", QMessageBox::Cancel},
                                                {"Yes", QMessageBox::Yes},
                                                {"No", QMessageBox::No}}};

// Answers the next message box by its button, its text handed to `said`.
void AnswerBox(const std::string& button, std::function<void(const std::string&)> said) {
  QMessageBox::StandardButton which = QMessageBox::NoButton;
  for (const BoxButton& row : kBoxButtons) {
    if (button == row.name) which = row.button;
  }
  Answer answer;
  answer.limit = kAnswerLimit;
  answer.must_close = true;
  answer.what = "a message box (" + button + ")";
  answer.act = [which, said = std::move(said)](QWidget& modal) {
    auto* box = qobject_cast<QMessageBox*>(&modal);
    if (box == nullptr) return false;
    said(box->text().toStdString());
    if (QAbstractButton* pressed = box->button(which)) {
      pressed->click();
    } else {
      box->reject();
    }
    return true;
  };
  StartAnswer(std::move(answer));
}

}  // namespace

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const LoopBound bound(limit, "a wait of the test");
  while (!done()) {
    if (bound.Passed()) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

void WhenModal(std::function<bool(QWidget& modal)> act, std::chrono::milliseconds limit) {
  Answer answer;
  answer.act = std::move(act);
  answer.limit = limit;
  answer.what = "a modal window";
  StartAnswer(std::move(answer));
}

void CloseEveryModalWindow() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible() || !window->isModal()) continue;
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
      dialog->reject();
    } else {
      window->close();
    }
  }
}

QWidget* ShownWindow(const std::string& name) {
  QWidget* shown = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->objectName().toStdString() == name) shown = window;
  }
  return shown;
}

int ShownWindows(const std::string& name) {
  int count = 0;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->objectName().toStdString() == name) ++count;
  }
  return count;
}

QWidget* ActiveWindow(const std::string& name) {
  QWidget* shown = ShownWindow(name);
  return shown != nullptr && shown->isActiveWindow() ? shown : nullptr;
}

bool Activate(QWidget& window, std::chrono::milliseconds limit) {
  QWidget* top = window.window();
  top->activateWindow();
  return PumpUntil([top] { return top->isActiveWindow(); }, limit);
}

void AnswerNextBox(const std::string& button, std::string* text) {
  AnswerBox(button, [text](const std::string& said) {
    if (text != nullptr) *text = said;
  });
}

std::shared_ptr<const std::string> AnswerNextBoxText(const std::string& button) {
  auto text = std::make_shared<std::string>();
  AnswerBox(button, [text](const std::string& said) { *text = said; });
  return text;
}

void AnswerNextFileDialog(const std::string& path) {
  Answer answer;
  answer.limit = kAnswerLimit;
  answer.must_close = true;
  answer.what = "a file dialog (" + path + ")";
  answer.act = [typed = QString::fromStdString(path)](QWidget& modal) {
    auto* dialog = qobject_cast<QFileDialog*>(&modal);
    if (dialog == nullptr) return false;
    // selectFile leaves the name field alone while the field has the focus, and the dialog
    // takes what the field holds: the path goes into the field itself.
    if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) {
      name->setText(typed);
    } else {
      dialog->selectFile(typed);
    }
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    return true;
  };
  StartAnswer(std::move(answer));
}

std::string ScreenshotPath(const std::string& name) {
  return std::string(QV_UI_SCREENSHOTS) + "/" + name + ".png";
}

bool SaveScreenshot(QWidget& window, const std::string& name) {
  std::error_code ignored;
  std::filesystem::create_directories(QV_UI_SCREENSHOTS, ignored);
  // Give the window manager and the widgets time to paint.
  PumpUntil([] { return false; }, std::chrono::milliseconds(300));
  QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return false;
  const QRect frame = window.frameGeometry();
  const QPixmap shot = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
  return !shot.isNull() && shot.save(QString::fromStdString(ScreenshotPath(name)), "PNG");
}

}  // namespace ui_test
