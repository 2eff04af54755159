// The operator's hands on the base module's dialogs in the operator tests: a control of a shown
// dialog by its name, text typed into a field, a click where the operator clicks, a dialog awaited
// until its start has run, and what a box says. GUI thread.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QWidget>
#include <string>

#include "main_window_fixture.h"
#include "support/ui_driver.h"

namespace ui_test {

inline QWidget* Child(QWidget& window, const char* name) {
  return window.findChild<QWidget*>(QString::fromUtf8(name));
}

// The widget of the field that takes the keys (a combo box's edit).
inline QWidget* KeyField(QWidget& window, const char* control) {
  QWidget* field = Child(window, control);
  if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit()) {
    field = combo->lineEdit();
  }
  return field;
}

// Gives the field the focus and types the text into it, in place of what it held.
inline void Type(QWidget& window, const char* control, const std::string& text) {
  QWidget* field = KeyField(window, control);
  ASSERT_NE(field, nullptr) << control;
  if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->clear();
  field->setFocus();
  QTest::keyClicks(field, QString::fromStdString(text));
}

// A click where the user clicks: a check box or radio button on its mark, a button in its
// middle.
inline void Press(QWidget& window, const char* control) {
  QWidget* button = Child(window, control);
  ASSERT_NE(button, nullptr) << control;
  const bool marked = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
  QTest::mouseClick(button, Qt::LeftButton, {},
                    marked ? QPoint(8, button->height() / 2) : button->rect().center());
}

// The dialog of that name once it shows and its control is enabled (its start has run); null,
// the windows shown instead named in a failure, when it does not come.
inline QWidget* AwaitDialog(const std::string& name, const char* ready) {
  QWidget* found = nullptr;
  PumpUntil([&] {
    found = ShownWindow(name);
    QWidget* control = found != nullptr ? Child(*found, ready) : nullptr;
    return control != nullptr && control->isEnabled();
  });
  if (found == nullptr || !Child(*found, ready)->isEnabled()) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (!window->isVisible()) continue;
      auto* box = qobject_cast<QMessageBox*>(window);
      ADD_FAILURE() << "shown instead: " << window->objectName().toStdString() << " "
                    << (box != nullptr ? box->text().toStdString() : std::string());
    }
  }
  return found;
}

// Whether a box's text says the message of that id (its text, with or without the id, up to its
// first parameter), or holds that text (UTF-8).
inline bool Says(const std::string& box, const std::string& id) {
  if (box.find(id) != std::string::npos) return true;
  const std::string text = Shown(id, true);
  const std::string said = text.substr(0, text.find("%1"));
  return !said.empty() && box.find(said) != std::string::npos;
}

}  // namespace ui_test
