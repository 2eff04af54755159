// Message boxes answered as an operator answers them, each box the same way: its OK button
// clicked, Enter or Escape pressed on it, or its window closed, once it is the active window (the
// keyboard's focus has left the window beneath for it); each box's text is kept once, in order.
// A box runs its own loop inside the GUI thread's, so the answers come from a timer, which that
// loop serves too. GUI thread only.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

namespace qt_test {

enum class BoxAnswer { kOk, kEnter, kEscape, kClose };

inline const char* NameOf(BoxAnswer answer) {
  switch (answer) {
    case BoxAnswer::kOk:
      return "OK";
    case BoxAnswer::kEnter:
      return "Enter";
    case BoxAnswer::kEscape:
      return "Escape";
    case BoxAnswer::kClose:
      return "close";
  }
  return "";
}

inline constexpr BoxAnswer kEveryBoxAnswer[] = {BoxAnswer::kOk, BoxAnswer::kEnter,
                                                BoxAnswer::kEscape, BoxAnswer::kClose};

class BoxAnswerer {
 public:
  explicit BoxAnswerer(BoxAnswer answer) : answer_(answer) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { AnswerNewBoxes(); });
    timer_.start(20);
  }
  BoxAnswerer(const BoxAnswerer&) = delete;
  BoxAnswerer& operator=(const BoxAnswerer&) = delete;

  // The texts of the boxes answered so far.
  const std::vector<std::string>& Texts() const { return texts_; }

 private:
  void AnswerNewBoxes() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(window);
      if (box == nullptr || !box->isActiveWindow() || Seen(*box)) continue;
      seen_.emplace_back(box);
      texts_.push_back(box->text().toStdString());
      Answer(*box);
      return;  // one box a tick: the answer may end the loop that runs this one
    }
  }

  bool Seen(QMessageBox& box) const {
    return std::any_of(seen_.begin(), seen_.end(),
                       [&box](const QPointer<QMessageBox>& seen) { return seen == &box; });
  }

  void Answer(QMessageBox& box) {
    switch (answer_) {
      case BoxAnswer::kOk:
        if (QAbstractButton* ok = box.button(QMessageBox::Ok))
          QTest::mouseClick(ok, Qt::LeftButton);
        break;
      case BoxAnswer::kEnter:
        QTest::keyClick(&box, Qt::Key_Return);
        break;
      case BoxAnswer::kEscape:
        QTest::keyClick(&box, Qt::Key_Escape);
        break;
      case BoxAnswer::kClose:
        box.close();
        break;
    }
  }

  BoxAnswer answer_;
  QTimer timer_;
  std::vector<QPointer<QMessageBox>> seen_;
  std::vector<std::string> texts_;
};

}  // namespace qt_test
