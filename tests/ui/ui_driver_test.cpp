// The operator tests' driver on the X display: an answer that finds no dialog to take it fails
// the test and closes the dialog that waits, so the test ends; a file dialog whose name field has
// the focus still takes the path it is answered with.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include "support/ui_driver.h"
#include "support/x_display.h"

namespace {

using namespace std::chrono_literals;

class UiDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (ui_test::Display() == nullptr) GTEST_SKIP() << "no X display could start";
  }
};

TEST_F(UiDriverTest, AnAnswerThatMissesItsDialogFailsAndClosesEveryModalWindow) {
  QElapsedTimer timer;
  timer.start();
  int result = -1;
  EXPECT_NONFATAL_FAILURE(
      {
        // The answer waits for a file dialog; a message box comes instead.
        ui_test::WhenModal(
            [](QWidget& modal) { return qobject_cast<QFileDialog*>(&modal) != nullptr; }, 2s);
        QMessageBox box(QMessageBox::Question, "driver", "Which file?",
                        QMessageBox::Ok | QMessageBox::Cancel);
        result = box.exec();
      },
      "found no dialog to take it");
  EXPECT_EQ(result, QDialog::Rejected) << "the box was closed";
  EXPECT_LT(timer.elapsed(), 10000);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(UiDriverTest, AFileDialogTakesThePathWhileItsNameFieldHasTheFocus) {
  const QString path = QString("/tmp/ui_driver_%1.xlsx").arg(QCoreApplication::applicationPid());
  QFileDialog dialog(nullptr, "driver", "/tmp");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  bool focused = false;
  // The answer comes once the dialog is active with the focus in its name field, as a user has it.
  QTimer::singleShot(0, &dialog, [&] {
    dialog.activateWindow();
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setFocus();
    ui_test::PumpUntil([&] { return name->hasFocus(); }, 5s);
    focused = name->hasFocus();
    ui_test::AnswerNextFileDialog(path.toStdString());
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_TRUE(focused) << "the name field never had the focus";
  EXPECT_EQ(dialog.selectedFiles(), QStringList{path});
}

}  // namespace
