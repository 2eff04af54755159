#include "loop_bound.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace ui_test {
namespace {

using namespace std::chrono_literals;

// How often the bound looks; a box past it waits this long at most before it is closed.
constexpr auto kTick = 50ms;

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "\n  " + line;
  return text;
}

// A dialog is rejected, as its Escape does; any other window closed, as its frame's button does.
void Close(QWidget& window) {
  if (auto* dialog = qobject_cast<QDialog*>(&window)) {
    dialog->reject();
  } else {
    window.close();
  }
}

// The window whose loop runs innermost: a pop-up menu over the modal window it opened from.
QWidget* Innermost() {
  if (QWidget* popup = QApplication::activePopupWidget()) return popup;
  return QApplication::activeModalWidget();
}

// A box or a platform dialog (a file or folder dialog) that runs its loop outside any wait of the
// test (a click whose handler opens it) is bounded by the test's watch: the innermost one still
// open after this long, nobody having answered it, is closed and fails the test. Longer than an
// answer's own limit, so that a missed answer reports first. A form shown modal is left to the
// waits: a test may drive one for minutes (the installer's wizard).
constexpr auto kUnansweredLimit = 60s;

// Watches every test of a program with a GUI, from its start to its end.
class TestWatch final : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    if (QApplication::instance() == nullptr) return;
    timer_ = std::make_unique<QTimer>();
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { Tick(); });
    timer_->start(kTick);
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    timer_.reset();
    seen_ = nullptr;
  }

 private:
  void Tick() {
    QWidget* open = Innermost();
    if (qobject_cast<QDialog*>(open) == nullptr) open = nullptr;
    const auto now = std::chrono::steady_clock::now();
    if (open != seen_) {
      seen_ = open;
      since_ = now;
      return;
    }
    if (open == nullptr || now - since_ < kUnansweredLimit) return;
    ADD_FAILURE() << "nobody answered " << Described(*open) << " for "
                  << std::chrono::duration_cast<std::chrono::seconds>(kUnansweredLimit).count()
                  << " s; it is closed";
    Close(*open);
    since_ = now;
  }

  std::unique_ptr<QTimer> timer_;
  QPointer<QWidget> seen_;
  std::chrono::steady_clock::time_point since_;
};

[[maybe_unused]] const bool g_watching = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TestWatch);
  return true;
}();

}  // namespace

std::string Described(QWidget& window) {
  if (auto* box = qobject_cast<QMessageBox*>(&window)) {
    return "the box \"" + box->text().toStdString() + "\"";
  }
  const char* kind = window.windowType() == Qt::Popup        ? "the pop-up "
                     : qobject_cast<QDialog*>(&window) != nullptr ? "the dialog "
                                                                  : "the window ";
  return kind + window.objectName().toStdString() + " \"" + window.windowTitle().toStdString() +
         "\"";
}

LoopBound::LoopBound(std::chrono::milliseconds limit, std::string what)
    : end_(std::chrono::steady_clock::now() + limit),
      what_(std::move(what)),
      level_(QThread::currentThread()->loopLevel()),
      timer_(std::make_unique<QTimer>()) {
  QObject::connect(timer_.get(), &QTimer::timeout, [this] { Tick(); });
  timer_->start(kTick);
}

LoopBound::~LoopBound() {
  timer_->stop();
  if (closed_.empty()) return;
  ADD_FAILURE() << what_ << " passed its bound with a loop of its own open inside it, nobody "
                << "answering; closed:" << Lines(closed_);
}

bool LoopBound::Passed() const { return std::chrono::steady_clock::now() >= end_; }

void LoopBound::Tick() {
  // Only a loop opened inside the bound is its own; one it runs in (a box whose answer waits
  // here) belongs to a bound further out.
  if (!Passed() || QThread::currentThread()->loopLevel() <= level_) return;
  QWidget* open = Innermost();
  if (open == nullptr) return;  // a wait without a window, bounded by itself
  // A window that refused to close is closed again on the next tick, but named once.
  if (std::find(closing_.begin(), closing_.end(), open) == closing_.end()) {
    closing_.emplace_back(open);
    closed_.push_back(Described(*open));
  }
  Close(*open);
}

std::unique_ptr<LoopBound> EndOfTest() {
  std::vector<std::string> open;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    if (!window->isModal() && qobject_cast<QDialog*>(window) == nullptr) continue;
    open.push_back(Described(*window));
    Close(*window);
  }
  if (!open.empty()) ADD_FAILURE() << "the test ended with these still open; closed:" << Lines(open);
  return std::make_unique<LoopBound>(0ms, "the test's end");
}

}  // namespace ui_test
