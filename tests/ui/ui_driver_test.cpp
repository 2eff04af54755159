// The operator tests' driver on the X display: an answer that finds no dialog to take it fails
// the test and closes the dialog that waits, so the test ends; a wait's bound holds while a box
// nobody answers runs its loop inside the wait, and a test's end closes what it left open and
// what its teardown brings up, each failure naming the box; a file dialog whose name field has
// the focus still takes the path it is answered with.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "support/loop_bound.h"
#include "support/ui_driver.h"
#include "support/x_display.h"

namespace {

using namespace std::chrono_literals;

class UiDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (ui_test::Display() == nullptr) GTEST_SKIP() << "no X display could start";
  }

  // The failures the steps report, their messages in order; the test itself is not failed.
  template <class Steps>
  static std::vector<std::string> FailuresOf(Steps steps) {
    ::testing::TestPartResultArray failures;
    {
      const ::testing::ScopedFakeTestPartResultReporter reporter(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      steps();
    }
    std::vector<std::string> messages;
    for (int i = 0; i < failures.size(); ++i) messages.push_back(failures.GetTestPartResult(i).message());
    return messages;
  }
};

bool Names(const std::string& failure, const std::string& text) {
  return failure.find(text) != std::string::npos;
}

TEST_F(UiDriverTest, AWaitsBoundHoldsWhileABoxNobodyAnswersRunsInsideIt) {
  QElapsedTimer timer;
  timer.start();
  int result = -1;
  bool waited = true;
  const std::vector<std::string> failures = FailuresOf([&] {
    // The box comes from an event the wait serves, as a dialog thread's box does.
    QTimer::singleShot(0, [&] {
      QMessageBox box(QMessageBox::Warning, "driver", "Nobody answers this", QMessageBox::Ok);
      result = box.exec();
    });
    waited = ui_test::PumpUntil([] { return false; }, 1s);
  });
  EXPECT_FALSE(waited);
  EXPECT_EQ(result, QDialog::Rejected) << "the box was closed";
  EXPECT_LT(timer.elapsed(), 10000);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_TRUE(Names(failures[0], "Nobody answers this")) << failures[0];
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(UiDriverTest, AWaitInsideABoxLeavesThatBoxToItsAnswer) {
  // A wait inside an answered box's loop (a screenshot of it) bounds only what opens inside it.
  int result = -1;
  const std::vector<std::string> failures = FailuresOf([&] {
    QMessageBox box(QMessageBox::Question, "driver", "Answered after a wait", QMessageBox::Ok);
    QTimer::singleShot(0, &box, [&box] {
      ui_test::PumpUntil([] { return false; }, 300ms);
      box.accept();
    });
    result = box.exec();
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : failures.front());
}

TEST_F(UiDriverTest, ATestsEndClosesWhatItLeftOpenAndWhatItsTeardownBrings) {
  QDialog left;
  left.setObjectName("LeftOpen");
  left.setModal(true);
  left.show();
  int later = -1;
  const std::vector<std::string> failures = FailuresOf([&] {
    const std::unique_ptr<ui_test::LoopBound> end = ui_test::EndOfTest();
    EXPECT_FALSE(left.isVisible());
    QMessageBox box(QMessageBox::Warning, "driver", "Comes up in the teardown", QMessageBox::Ok);
    later = box.exec();
  });
  EXPECT_EQ(later, QDialog::Rejected) << "the box was closed";
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_TRUE(Names(failures[0], "LeftOpen")) << failures[0];
  EXPECT_TRUE(Names(failures[1], "Comes up in the teardown")) << failures[1];
}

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
