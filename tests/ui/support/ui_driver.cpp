#include "ui_driver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <memory>

namespace ui_test {

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > limit.count()) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

void WhenModal(std::function<bool(QWidget& modal)> act, std::chrono::milliseconds limit) {
  auto* poll = new QTimer(QApplication::instance());
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act), started, limit] {
    QWidget* modal = QApplication::activeModalWidget();
    if ((modal != nullptr && modal->isVisible() && act(*modal)) ||
        started->elapsed() > limit.count()) {
      poll->stop();
      poll->deleteLater();
    }
  });
  poll->start(50);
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

void AnswerNextBox(const std::string& button, std::string* text) {
  WhenModal([button, text](QWidget& modal) {
    auto* box = qobject_cast<QMessageBox*>(&modal);
    if (box == nullptr) return false;
    if (text != nullptr) *text = box->text().toStdString();
    const QMessageBox::StandardButton which =
        button == "OK" ? QMessageBox::Ok : QMessageBox::Cancel;
    if (QAbstractButton* pressed = box->button(which)) {
      pressed->click();
    } else {
      box->reject();
    }
    return true;
  });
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
